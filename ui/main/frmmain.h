#pragma once

#include <QContextMenuEvent>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QUrl>
#include <QWidget>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/boardfill.h"
#include "platform/feedloader.h"
#include "platform/programfiles.h"
#include "ui/details/form1.h"
#include "ui/main/boardlabel.h"
#include "ui/main/boardmenu.h"
#include "ui/main/boardnavigation.h"
#include "ui/main/boardwidgets.h"
#include "ui/main/printedboard.h"
#include "ui/main/calendarsave.h"
#include "ui/main/feedserverdialog.h"
#include "ui/main/firststartguide.h"
#include "ui/main/resultnotices.h"
#include "ui/main/teamframes.h"
#include "ui/points/form2.h"
#include "ui/statusfeed.h"
#include "ui/windows.h"

class QLabel;
class QScrollArea;

namespace calvora {

struct MainWindowSettings {
    QUrl feedServer;                  // http(s), or a file URL of a folder holding calvora/*.xml
    QUrl demoTournament;              // the bundled demo's folder, offered when nothing loads
    QString programDirectory;         // where the artwork file is kept
    QString homePage;                 // the maker's page, opened from the credit line
    std::optional<qreal> logicalDpi;  // the screen's when not set
    std::function<bool(const QString&)> openLink;  // opens the maker's page
    // The user's zone: the offset text at an instant (seconds since 1970-01-01 UTC). Empty means
    // the system's zone; a test puts a zone of its own here.
    std::function<std::string(std::int64_t)> offsetAt;
    int feedTimeoutMs = FeedLoader::kDefaultTimeoutMs;
    int refreshMinutes = 0;   // 0: the board is synchronised once, as at every plain start
    int startDelayMs = 1000;  // before the first synchronisation, and before a points table loads
    std::optional<QString> team;            // the followed team: its slots framed and named so
    bool notify = false;                    // desktop notifications of the results a refresh brings
    QString notificationBus;                // a D-Bus address for them; empty: the session bus
    std::optional<int> remindMinutes;       // a saved calendar's alarm before each kick-off
    ChooseCalendarFile chooseCalendarFile;  // Save calendar asks here; empty: the save dialog
    AskFeedServer askFeedServer;            // Feed server asks here; empty: a dialog
    Desktop desktop;                        // the work area and the frame; empty: the real ones
};

// The main window: the board with its 64 match slots over the artwork. It starts up, keeps the
// board synchronised with the matches feed and opens the details and points windows.
class FrmMain : public QWidget {
    Q_OBJECT
  public:
    explicit FrmMain(MainWindowSettings settings, QWidget* parent = nullptr);
    ~FrmMain() override;

    // The start-up sequence. On failure the outcome names the file and says what went wrong;
    // the window is then not to be shown.
    [[nodiscard]] FileOutcome load();

    // Writes the program's CUSTOM resource DataName to FileName unless a regular file is there.
    [[nodiscard]] FileOutcome LoadDataIntoFile(short DataName, const QString& FileName);

    void ShowMatchDetails(int k);
    void ShowPointsTable();
    // Saves the calendar of the loaded matches where the user chooses (Ctrl+S, the menu).
    bool saveCalendar();

    // Synchronises the board with the matches feed: the start-up timer, F5 and the --refresh
    // timer all come here. While a synchronisation runs the request joins it.
    void SyncGameInfo();

    QString artworkPath() const;
    // Where the feeds are read from: changed only by a load from a new server that succeeded.
    const QUrl& feedServer() const { return m_settings.feedServer; }
    const std::string& offsetText() const { return localOffset; }
    const MatchTable& matches() const { return matchNodes; }
    // Why the last filling of the board stopped, if it did.
    const FillOutcome& lastFill() const { return m_lastFill; }
    bool isSynchronising() const { return m_feed->isLoading(); }
    Form1* detailsWindow() const { return m_form1; }
    Form2* pointsWindow() const { return m_form2; }

    // The board's controls, for the windows and tests that need them.
    BoardLabel* dateCell(int k) const { return m_board->lblDate.at(k); }
    BoardStop* timeCell(int k) const { return m_board->lblTime.at(k); }
    BoardLabel* firstScoreBox(int k) const { return m_board->Label2.at(k); }
    BoardLabel* secondScoreBox(int k) const { return m_board->Label3.at(k); }
    BoardLabel* creditHotspot() const { return m_board->Label1; }
    QLabel* instructionText() const { return m_board->Label4; }
    BoardStop* pointsTableButton() const { return m_board->Label5; }
    QLabel* groupLetterPatch() const { return m_board->Label6; }
    QLabel* statusLine() const { return m_board->lblBr; }
    QLabel* picture() const { return m_board->Picture1; }
    // Null where the board fits on the screen.
    QScrollArea* boardScroll() const { return m_scroll; }
    const PrintedBoard& printedBoard() const { return m_printed; }
    QTimer* syncTimer() { return &Timer1; }
    QTimer* refreshTimer() { return &m_refreshTimer; }
    // The frames around the followed team's slots; null when the board follows no team.
    const TeamFrames* teamFrames() const { return m_teamFrames.get(); }
    // Why the board marks nothing for the followed team (the status line's tooltip says it too);
    // empty while the feed has the team.
    const QString& teamNotice() const { return m_teamNotice; }
    // The result notifications; null unless asked for.
    const ResultNotices* resultNotices() const { return m_notices; }
    const BoardMenu* boardMenu() const { return m_menu; }
    // The way to the demo and to Feed server... while nothing has loaded; null or hidden else.
    const FirstStartGuide* firstStartGuide() const { return m_guide; }
    // What a screen reader hears of the status line.
    const StatusSpeech* statusSpeech() const { return m_feed->speech(); }

  signals:
    void matchDetailsRequested(int slot);
    void pointsTableRequested();
    // The synchronisation has ended, with the feed loaded or not.
    void synchronised(bool loaded);

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    void placeOnScreen();
    void openMenu(QContextMenuEvent::Reason reason, QPoint at);
    void scrollBoard(bool scrolls);
    void onMatchesLoaded(bool ok);
    // Says what a good load brought: the board loaded (first, or again after trouble), and the
    // new or changed results since `before`. Called before this load counts in m_everLoaded.
    void tellScreenReader(const MatchTable& before);
    void changeFeedServer();
    // Loads the board from `server`, which becomes the feed server once that load succeeds (kept
    // for the next start when `keep`); else a message says so and the old one stays.
    void tryFeedServer(const QUrl& server, bool keep);
    // Shows the way to the demo and the feed server dialog after a failed load while nothing has
    // loaded in this run; hides it once a load has succeeded.
    void showFirstStartGuide(bool failed);
    void showDetailsOf(int slot);
    KickoffOffsets kickoffOffsets() const;
    std::array<bool, kSlotCount> markFollowedTeam();

    MainWindowSettings m_settings;
    std::unique_ptr<BoardWidgets> m_board;
    BoardNavigation* m_navigation = nullptr;
    QScrollArea* m_scroll = nullptr;        // only where the screen is too small for the board
    QMetaObject::Connection m_followFocus;  // keeps the focused stop in view while it scrolls
    PrintedBoard m_printed;
    QTimer Timer1;
    QTimer m_refreshTimer;
    StatusLineFeed* m_feed = nullptr;

    std::string localOffset;
    std::unique_ptr<FeedDocument> matchDoc;  // the last loaded feed, for the calendar
    MatchTable matchNodes;
    FillOutcome m_lastFill;
    std::unique_ptr<TeamFrames> m_teamFrames;
    bool m_saidTeamMissing = false;
    std::string m_followedTeam;  // the feed's name of the followed team, once filled
    QString m_teamNotice;        // why no slot is marked, while the feed lacks the team
    ResultNotices* m_notices = nullptr;
    BoardMenu* m_menu = nullptr;
    FirstStartGuide* m_guide = nullptr;
    bool m_everLoaded = false;  // a synchronisation of this run has loaded the feed

    QPointer<Form1> m_form1;
    QPointer<Form2> m_form2;
    int m_detailsSlot = -1;             // the slot the details window shows
    std::optional<QUrl> m_triedServer;  // a new feed server while its first load runs
    bool m_keepTriedServer = false;
};

}  // namespace calvora
