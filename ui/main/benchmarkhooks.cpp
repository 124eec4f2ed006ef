/*
 * Ends the program at a chosen moment for the start-up benchmark, printing its figures to standard
 * error just before quitting. "shown" watches the board picture for its first paint, "synced"
 * waits for the window's synchronised signal, and "points" opens the points table and waits for
 * its built signal.
 */
#include "ui/main/benchmarkhooks.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <cstdio>

#include "ui/main/frmmain.h"

namespace calvora {

namespace {

// An event filter that reacts to the first paint of the widget it watches.
class ExitWhenPainted : public QObject {
  public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        // m_done keeps a later paint from queuing a second report and quit.
        if (event->type() == QEvent::Paint && !m_done) {
            m_done = true;
            // After the paint has finished, so the figure includes it.
            QTimer::singleShot(0, qApp, [] {
                std::fprintf(stderr, "painted_at_us=%lld\n", calvora::WallClockMicroseconds());
                std::fprintf(stderr, "peak_rss_kb=%s\n", PeakResidentKilobytes().constData());
                QCoreApplication::quit();
            });
        }
        // The event is never swallowed, so the picture paints as usual.
        return QObject::eventFilter(watched, event);
    }

  private:
    bool m_done = false;
};

}  // namespace

void EndProgramAfter(const QString& moment, FrmMain* window) {
    if (moment == QLatin1String("shown")) {
        // The filter's parent is the window, so it is deleted along with it.
        window->picture()->installEventFilter(new ExitWhenPainted(window));
    } else if (moment == QLatin1String("synced")) {
        QObject::connect(window, &FrmMain::synchronised, qApp, [](bool loaded) {
            std::fprintf(stderr, "feed_loaded=%d peak_rss_kb=%s\n", loaded ? 1 : 0,
                         PeakResidentKilobytes().constData());
            QCoreApplication::quit();
        });
    } else if (moment == QLatin1String("points")) {
        // Opens the points table once the board is shown and ends when its page is built.
        QTimer::singleShot(0, window, [window] {
            window->ShowPointsTable();
            QObject::connect(window->pointsWindow(), &Form2::built, qApp, [](bool shown) {
                std::fprintf(stderr, "points_built=%d peak_rss_kb=%s\n", shown ? 1 : 0,
                             PeakResidentKilobytes().constData());
                QCoreApplication::quit();
            });
        });
    }
}

}  // namespace calvora
