// The yardstick for Calvora's start-up: an empty 1000 x 725 window, ended once painted.
#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <cstdio>

#include "ui/main/benchmarkhooks.h"

namespace {

class Window : public QWidget {
  protected:
    void paintEvent(QPaintEvent* event) override {
        QWidget::paintEvent(event);
        // The zero-delay timer runs the report from the event loop only after this paint event has
        // returned, so the printed time follows the first finished paint, and quit() then ends
        // app.exec() in main.
        QTimer::singleShot(0, qApp, [] {
            std::fprintf(stderr, "painted_at_us=%lld\n", calvora::WallClockMicroseconds());
            std::fprintf(stderr, "peak_rss_kb=%s\n", calvora::PeakResidentKilobytes().constData());
            QCoreApplication::quit();
        });
    }
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    Window window;
    window.setFixedSize(1000, 725);
    window.show();
    return app.exec();
}
