#pragma once

#include <QLabel>
#include <QString>
#include <QTimer>
#include <QUrl>
#include <QDialog>
#include <memory>

#include "core/feeddocument.h"
#include "platform/feedloader.h"
#include "ui/points/standingsview.h"
#include "ui/statusfeed.h"
#include "ui/statustexts.h"

namespace calvora {

struct PointsWindowSettings {
    QUrl feedServer;           // as for the main window
    QString programDirectory;  // where out.html is written
    int feedTimeoutMs = FeedLoader::kDefaultTimeoutMs;
    int buildDelayMs = 1000;  // from opening to loading the teams feed
};

// The points table window. A second (the build delay) after it is created it loads the teams feed,
// writes the standings page to out.html and shows that file; closing it discards the window and its
// build. A dialog without buttons: a screen reader hears a dialog, and Esc closes it.
class Form2 : public QDialog {
    Q_OBJECT
  public:
    explicit Form2(PointsWindowSettings settings, QWidget* parent = nullptr);

    void showpoints();

    QString pagePath() const;
    QLabel* statusLine() const { return lblBr; }
    StandingsView* view() const { return wb1; }
    QTimer* buildTimer() { return &Timer1; }

  protected:
    void keyPressEvent(QKeyEvent* event) override;

  signals:
    // The build has ended: the page is shown, or the status line tells why not.
    void built(bool shown);
    // A problem the user is told about in a message, besides the status line.
    void problemReported(const QString& message);

  private:
    void onTeamsLoaded(bool ok);
    void reportProblem(const QString& message, const char* statusText = kTroubleText);

    PointsWindowSettings m_settings;
    StandingsView* wb1 = nullptr;
    QLabel* lblBr = nullptr;
    QTimer Timer1;
    StatusLineFeed* m_feed = nullptr;
    std::unique_ptr<FeedDocument> pointsDoc;
};

}  // namespace calvora
