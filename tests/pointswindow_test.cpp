/*
 * Checks the points window that the board's Points Table button opens. After the window's build
 * delay it fetches the teams feed from the test server, writes the page to out.html in the test
 * folder and shows it; built reports whether a page is shown, and problemReported carries each
 * message the user was told. The tests cover the exact page bytes, the window's look, a second
 * click, closing before or during the download, failed or wrong answers, an unwritable page file,
 * an empty list and F5. Sharing is also checked: every window takes the same icon, and all scroll
 * bars share one palette whose cache key outlives any window.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QPointer>
#include <QScrollBar>

#include "tests/windowtestbase.h"

namespace calvora {
namespace {

using PointsWindowTest = WindowTest;

// The name goes into the XML as given, so any markup in it must already be escaped, as "Gorr &amp;
// Co" is; the figures are fixed at 3 played, 1 won, 1 drawn, 1 lost and 4 for and against.
QByteArray team(int id, const QByteArray& name, const QByteArray& group, const QByteArray& points) {
    return "<team><id>" + QByteArray::number(id) + "</id><name>" + name + "</name><group>" + group +
           "</group><played>3</played><won>1</won><draw>1</draw><lost>1</lost><gfor>4</gfor>"
           "<gagaint>4</gagaint><points>" +
           points + "</points></team>";
}

QByteArray teamsFeed(const QByteArray& teams) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><tournament><teams>" + teams +
           "</teams></tournament>";
}

// UTF-8 names with letters outside ASCII; the literal is split before "ao" because a hex escape
// would otherwise swallow the following "a" as another hex digit.
const QByteArray kSmallFeed = teamsFeed(team(1, "Gorr &amp; Co", "A", "7") +
                                        team(2,
                                             "Cura\xC3\xA7"
                                             "ao",
                                             "A", "4") +
                                        team(3, "T\xC3\xBCrkiye", "B", "9"));

QByteArray readAll(const QString& path) {
    QFile f(path);
    // "<missing>" compares unequal to every expected page, the empty one included.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// A build delay for the tests that wait to see nothing happen after it, and how long they wait.
constexpr int kShortDelayMs = 200;
constexpr int kPastTheDelayMs = 500;

class PointsTableTest : public PointsWindowTest {
  protected:
    // Clicks the Points Table button and waits for the build of the window it opens.
    Form2* openAndBuild(FrmMain& board, bool expectShown) {
        // The window exists as soon as the click returns, before anything is fetched.
        QTest::mouseClick(board.pointsTableButton(), Qt::LeftButton);
        Form2* points = board.pointsWindow();
        EXPECT_NE(points, nullptr);
        if (!points) return nullptr;
        // Made after the click and still in time, because the build waits for the window's delay
        // to pass.
        QSignalSpy built(points, &Form2::built);
        EXPECT_TRUE(built.wait(5000));
        // The first argument of built is true only when a page is shown.
        EXPECT_EQ(built.value(0).value(0).toBool(), expectShown);
        return points;
    }

    // Clicks the button, waits for the build and gives the problems the user was told about.
    QStringList buildReportingProblems(FrmMain& board) {
        QTest::mouseClick(board.pointsTableButton(), Qt::LeftButton);
        Form2* points = board.pointsWindow();
        QSignalSpy problems(points, &Form2::problemReported);
        QSignalSpy built(points, &Form2::built);
        EXPECT_TRUE(built.wait(5000));
        QStringList messages;
        // The first argument of each problemReported call is the message text.
        for (const auto& call : problems) messages << call.at(0).toString();
        return messages;
    }

    std::unique_ptr<FrmMain> board(int startDelayMs = 1000) {
        MainWindowSettings s = settings();
        // The board's start delay also becomes the points window's build delay: 1000 ms by
        // default, as WindowLooks finds on the build timer.
        s.startDelayMs = startDelayMs;
        auto w = std::make_unique<FrmMain>(s);
        EXPECT_TRUE(w->load());
        w->show();
        return w;
    }
};

TEST_F(PointsTableTest, BuildsThePageFileByteForByteAndShowsIt) {
    server.route(kTeamsFeedPath, {200, kSmallFeed, {}, HttpTestServer::Behaviour::Answer});
    auto w = board();
    Form2* points = openAndBuild(*w, true);
    ASSERT_NE(points, nullptr);

    // The cells between a team's name and its points, for the fixed figures team() writes.
    const QByteArray row = "</td><td>3</td><td>1</td><td>1</td><td>1</td><td>4</td><td>4</td><td>";
    const QByteArray expected =
        "<html><head><style>body{background-color:#E9FF9A;} table td {border-collapse:collapse;"
        "font-family:arial;font-size:11px;padding:2px;border:1px solid #B4E500;font-weight:bold;} "
        ".bld{font-weight:bold;font-size:13px;color:#FF6600;}</style></head><body><table>"
        "<tr><td>Team</td><td>Played</td><td>Won</td><td>Draw</td><td>Lost</td><td>Goals For</td>"
        "<td>Goals Against</td><td>Points</td></tr>"
        "<tr><td colspan=8>&nbsp;</td></tr><tr><td colspan=8 class='bld'>Group A</td></tr>"
        "<tr><td>Gorr &amp; Co" +
        row +
        "7</td></tr>"
        "<tr><td>Cura\xC3\xA7"
        "ao" +
        row +
        "4</td></tr>"
        "<tr><td colspan=8>&nbsp;</td></tr><tr><td colspan=8 class='bld'>Group B</td></tr>"
        "<tr><td>T\xC3\xBCrkiye" +
        row +
        "9</td></tr>"
        "</table></body></html>\r\n";
    EXPECT_EQ(readAll(dir.filePath("out.html")), expected);
    EXPECT_EQ(points->pagePath(), dir.filePath("out.html"));

    const QString onScreen = points->view()->toPlainText();
    // The view shows the unescaped text, so "&amp;" is back to "&".
    EXPECT_TRUE(onScreen.contains("Gorr & Co")) << onScreen.toStdString();
    EXPECT_TRUE(
        onScreen.contains(QString::fromUtf8("Cura\xC3\xA7"
                                            "ao")));
    EXPECT_TRUE(onScreen.contains(QString::fromUtf8("T\xC3\xBCrkiye")));
    EXPECT_TRUE(onScreen.contains("Group B"));
    EXPECT_EQ(points->statusLine()->text(), "");
    // No temporary or backup file matching out.html* stays beside the page.
    EXPECT_EQ(QDir(dir.path()).entryList({"out.html*"}, QDir::Files), QStringList({"out.html"}));
}

TEST_F(PointsTableTest, WindowLooks) {
    auto w = board();
    QTest::mouseClick(w->pointsTableButton(), Qt::LeftButton);
    Form2* points = w->pointsWindow();
    ASSERT_NE(points, nullptr);
    EXPECT_EQ(points->windowTitle(), "Points Table");
    EXPECT_EQ(points->size(), QSize(535, 389));
    // Equal minimum and maximum sizes fix the window at 535 × 389.
    EXPECT_EQ(points->minimumSize(), points->maximumSize());
    EXPECT_TRUE(points->windowFlags().testFlag(Qt::Tool));
    // No parent: a top-level tool window, apart from the board.
    EXPECT_EQ(points->parentWidget(), nullptr);
    EXPECT_EQ(points->palette().color(QPalette::Window), QColor(233, 255, 154));
    EXPECT_EQ(points->view()->geometry(), QRect(1, 4, 528, 365));
    EXPECT_EQ(points->view()->frameShape(), QFrame::NoFrame);
    EXPECT_FALSE(points->view()->openLinks());
    QLabel* status = points->statusLine();
    EXPECT_EQ(status->geometry(), QRect(1, 374, 705, 15));
    EXPECT_EQ(status->font().family(), "Arial");
    EXPECT_DOUBLE_EQ(status->font().pointSizeF(), 8.25);
    EXPECT_TRUE(status->font().bold());
    EXPECT_EQ(status->palette().color(QPalette::WindowText), QColor(192, 0, 0));
    EXPECT_EQ(status->text(), "");
    // The timer is already running when the window opens; nothing is fetched until it fires.
    EXPECT_TRUE(points->buildTimer()->isActive());
    EXPECT_EQ(points->buildTimer()->interval(), 1000);
    EXPECT_TRUE(points->view()->toPlainText().isEmpty());
}

TEST_F(PointsTableTest, SecondClickOnlyBringsTheWindowToTheFront) {
    auto w = board(kShortDelayMs);
    Form2* points = openAndBuild(*w, true);
    // Requests made by the first build, against which the second click is measured.
    const int requests = server.requestCount(kTeamsFeedPath);
    QTest::mouseClick(w->pointsTableButton(), Qt::LeftButton);
    EXPECT_EQ(w->pointsWindow(), points);
    // The second click neither restarts the timer nor fetches again, even after the delay.
    EXPECT_FALSE(points->buildTimer()->isActive());
    QTest::qWait(kPastTheDelayMs);
    EXPECT_EQ(server.requestCount(kTeamsFeedPath), requests);
}

TEST_F(PointsTableTest, ClosingEarlyMeansNoBuildAndNoFile) {
    auto w = board(kShortDelayMs);
    // Closed before its build delay: nothing is fetched.
    QTest::mouseClick(w->pointsTableButton(), Qt::LeftButton);
    // Closed before its 200 ms delay has passed.
    w->pointsWindow()->close();
    QTest::qWait(kPastTheDelayMs);
    EXPECT_EQ(server.requestCount(kTeamsFeedPath), 0);

    // Closed during the download: no crash, and no page file afterwards.
    server.route(kTeamsFeedPath, {200, kSmallFeed, {}, HttpTestServer::Behaviour::StallInBody});
    QTest::mouseClick(w->pointsTableButton(), Qt::LeftButton);
    QPointer<Form2> points = w->pointsWindow();
    QTRY_COMPARE_WITH_TIMEOUT(points->statusLine()->text(),
                              QString("Please Wait. Synchronizing Point Table..."), 3000);
    points->close();
    // The QPointer turns null once the closed window is deleted.
    QTRY_VERIFY_WITH_TIMEOUT(points.isNull(), 2000);
    // Time for any late completion of the download to write a file, which must not happen.
    QTest::qWait(700);
    EXPECT_FALSE(QFile::exists(dir.filePath("out.html")));

    // The next click creates it again and builds anew.
    server.route(kTeamsFeedPath, {200, kSmallFeed, {}, HttpTestServer::Behaviour::Answer});
    ASSERT_NE(openAndBuild(*w, true), nullptr);
    EXPECT_TRUE(QFile::exists(dir.filePath("out.html")));
}

TEST_F(PointsTableTest, FailedLoadLeavesTheOlderPageAndABlankView) {
    QFile old(dir.filePath("out.html"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("older page");
    old.close();
    // A 404, a truncated document and a well-formed page without a feed: each must fail the same
    // way.
    for (const HttpTestServer::Route& route :
         {HttpTestServer::Route{404, "Not here", {}, HttpTestServer::Behaviour::Answer},
          HttpTestServer::Route{200, "<teams><team>", {}, HttpTestServer::Behaviour::Answer},
          // A maintenance page answered with 200: well-formed, but no teams feed.
          HttpTestServer::Route{
              200,
              "<?xml version=\"1.0\"?><html xmlns=\"http://www.w3.org/1999/xhtml\">"
              "<body><p>Back soon</p></body></html>",
              {{"Content-Type", "application/xhtml+xml"}},
              HttpTestServer::Behaviour::Answer}}) {
        server.route(kTeamsFeedPath, route);
        auto w = board();
        // Built reports false, since no page is shown.
        Form2* points = openAndBuild(*w, false);
        ASSERT_NE(points, nullptr);
        EXPECT_EQ(points->statusLine()->text(), "Trouble in Synchronizing Game Info... ");
        EXPECT_TRUE(points->view()->toPlainText().isEmpty());
        // The earlier file is neither replaced nor removed.
        EXPECT_EQ(readAll(dir.filePath("out.html")), "older page");
        points->close();
    }
}

TEST_F(PointsTableTest, TeamWithoutAChildIsReportedAndNothingIsWritten) {
    QByteArray broken = team(2, "Marovia", "A", "4");
    // Team 2 loses its played child.
    broken.replace("<played>3</played>", "");
    server.route(kTeamsFeedPath, {200,
                                  teamsFeed(team(1, "Valdoria", "A", "7") + broken),
                                  {},
                                  HttpTestServer::Behaviour::Answer});
    auto w = board();
    const QStringList problems = buildReportingProblems(*w);
    Form2* points = w->pointsWindow();
    ASSERT_EQ(problems.size(), 1);
    const QString message = problems.first();
    // The message names the team by position and name and quotes the missing child.
    EXPECT_TRUE(message.contains("Team 2 (Marovia)")) << message.toStdString();
    EXPECT_TRUE(message.contains("\"played\"")) << message.toStdString();
    EXPECT_EQ(points->statusLine()->text(), "Trouble in Synchronizing Game Info... ");
    EXPECT_FALSE(QFile::exists(dir.filePath("out.html")));
    EXPECT_TRUE(points->isVisible());
    // A feed problem closes neither window.
    EXPECT_TRUE(w->isVisible());
}

TEST_F(PointsTableTest, PageFileThatCannotBeWrittenIsReported) {
    // A folder named out.html makes writing the page fail once the feed has loaded.
    ASSERT_TRUE(QDir(dir.path()).mkdir("out.html"));
    auto w = board();
    const QStringList problems = buildReportingProblems(*w);
    Form2* points = w->pointsWindow();
    ASSERT_EQ(problems.size(), 1);
    EXPECT_TRUE(problems.first().contains("out.html"));
    // The feed loaded: a disk problem is not a synchronisation problem.
    EXPECT_EQ(points->statusLine()->text(), "Trouble in Saving Point Table... ");
    // The status line's tooltip carries the full message that was reported.
    EXPECT_EQ(points->statusLine()->toolTip(), problems.first());
    EXPECT_TRUE(points->view()->toPlainText().isEmpty());
}

TEST_F(PointsTableTest, EmptyTeamsListGivesTheHeaderRowOnly) {
    server.route(kTeamsFeedPath, {200, teamsFeed(""), {}, HttpTestServer::Behaviour::Answer});
    auto w = board();
    Form2* points = openAndBuild(*w, true);
    ASSERT_NE(points, nullptr);
    const QByteArray page = readAll(dir.filePath("out.html"));
    // With no teams the page is the head and header row only, then the tail and CR LF.
    EXPECT_TRUE(page.endsWith("<td>Points</td></tr></table></body></html>\r\n"))
        << page.toStdString();
    EXPECT_TRUE(points->view()->toPlainText().contains("Goals Against"));
}

// F5 in the window fetches the feed again, and the view follows the new answer.
TEST_F(PointsWindowTest, F5FetchesTheStandingsAgain) {
    auto w = synchronisedWindow();
    QTest::mouseClick(w->pointsTableButton(), Qt::LeftButton);
    Form2* points = w->pointsWindow();
    QSignalSpy built(points, &Form2::built);
    ASSERT_TRUE(built.wait(5000));
    EXPECT_TRUE(points->view()->toPlainText().contains("Valdoria"));

    QByteArray teams = QByteArray::fromStdString(readFile(samplePath("calvorateams.xml")));
    teams.replace("Valdoria", "Valdoria United");
    server.route(kTeamsFeedPath, answer(teams));
    QTest::keyClick(points, Qt::Key_F5);
    ASSERT_TRUE(built.wait(5000));
    EXPECT_TRUE(points->view()->toPlainText().contains("Valdoria United"));
    // One request from opening the window and one from F5.
    EXPECT_EQ(server.requestCount(kTeamsFeedPath), 2);
}

// The points page is replaced only by the teams feed: the matches feed on the teams address
// keeps the page shown and says what came.
TEST_F(PointsWindowTest, F5KeepsThePageWhenTheAnswerIsNotTheTeamsFeed) {
    auto w = synchronisedWindow();
    QTest::mouseClick(w->pointsTableButton(), Qt::LeftButton);
    Form2* points = w->pointsWindow();
    QSignalSpy built(points, &Form2::built);
    ASSERT_TRUE(built.wait(5000));
    const QByteArray page = readAll(dir.filePath("out.html"));

    // The matches feed served with an XML content type on the teams address.
    server.route(kTeamsFeedPath, answer(QByteArray::fromStdString(sampleMatches()), 200,
                                        {{"Content-Type", "text/xml"}}));
    QTest::keyClick(points, Qt::Key_F5);
    ASSERT_TRUE(built.wait(5000));
    // The latest build reports false, while the older page stays in the view and the file.
    EXPECT_FALSE(built.last().value(0).toBool());
    EXPECT_TRUE(points->view()->toPlainText().contains("Valdoria"));
    EXPECT_EQ(readAll(dir.filePath("out.html")), page);
    EXPECT_EQ(points->statusLine()->text(), "Trouble in Synchronizing Game Info... ");
    // The tooltip says which element the answer lacks.
    EXPECT_TRUE(points->statusLine()->toolTip().contains("without a <teams> element"))
        << points->statusLine()->toolTip().toStdString();
}

// One icon for every window, built once: a window of its own would file another pixmap in
// Qt's cache that outlives the window.
TEST_F(PointsWindowTest, DetailsAndPointsWindowsShareTheIcon) {
    auto w = synchronisedWindow();
    w->ShowMatchDetails(0);
    QTest::mouseClick(w->pointsTableButton(), Qt::LeftButton);
    ASSERT_NE(w->detailsWindow(), nullptr);
    ASSERT_NE(w->pointsWindow(), nullptr);
    // Equal cache keys mean the two windows hold the same icon data.
    const qint64 key = w->detailsWindow()->windowIcon().cacheKey();
    EXPECT_FALSE(w->detailsWindow()->windowIcon().isNull());
    EXPECT_EQ(w->pointsWindow()->windowIcon().cacheKey(), key);
    w->detailsWindow()->close();
    // Runs the pending deferred deletion now, so the details window is really gone before the next
    // one opens.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    w->ShowMatchDetails(1);
    // A new details window, made after the first was deleted, still gets the shared icon.
    EXPECT_EQ(w->detailsWindow()->windowIcon().cacheKey(), key);
}

// The page's scroll bars are drawn in the view's colours with one palette that every points
// window shares: the style files its drawings of a scroll bar in Qt's pixmap cache under the
// palette's key, so a palette of each window's own would leave them there after the window.
TEST_F(PointsWindowTest, ScrollBarsShareOnePaletteAcrossWindows) {
    auto w = synchronisedWindow();
    QTest::mouseClick(w->pointsTableButton(), Qt::LeftButton);
    ASSERT_NE(w->pointsWindow(), nullptr);
    StandingsView* view = w->pointsWindow()->view();
    const QPalette bars = view->verticalScrollBar()->palette();
    for (auto role : {QPalette::Window, QPalette::Base, QPalette::Text, QPalette::Button}) {
        SCOPED_TRACE(role);
        // The bars take the view's colours in each of these roles.
        EXPECT_EQ(bars.color(role), view->palette().color(role));
    }
    EXPECT_EQ(bars.color(QPalette::Window), QColor(233, 255, 154));
    // Both bars hold the same palette, not two equal copies.
    EXPECT_EQ(view->horizontalScrollBar()->palette().cacheKey(), bars.cacheKey());
    w->pointsWindow()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Closing and deleting the window leaves the board with no points window.
    ASSERT_EQ(w->pointsWindow(), nullptr);

    QTest::mouseClick(w->pointsTableButton(), Qt::LeftButton);
    ASSERT_NE(w->pointsWindow(), nullptr);
    // A window made after the first was deleted still uses the same palette.
    EXPECT_EQ(w->pointsWindow()->view()->verticalScrollBar()->palette().cacheKey(),
              bars.cacheKey());
}

// Shared, the scroll bars' palette still follows a change of their window's while it is open, in
// the roles the view does not set itself.
TEST_F(PointsWindowTest, ScrollBarsFollowTheirWindowsPalette) {
    auto w = synchronisedWindow();
    QTest::mouseClick(w->pointsTableButton(), Qt::LeftButton);
    Form2* points = w->pointsWindow();
    ASSERT_NE(points, nullptr);
    QScrollBar* bar = points->view()->verticalScrollBar();
    // Read before the change; the view sets Base itself, so the window's new Base must not reach
    // the bar.
    const QColor base = bar->palette().color(QPalette::Base);

    QPalette changed = points->palette();
    changed.setColor(QPalette::Button, QColor(30, 30, 30));
    changed.setColor(QPalette::Base, QColor(30, 30, 30));
    points->setPalette(changed);

    // Button, a role the view leaves alone, follows the window's change.
    EXPECT_EQ(bar->palette().color(QPalette::Button), QColor(30, 30, 30));
    // Window keeps the view's own colour.
    EXPECT_EQ(bar->palette().color(QPalette::Window), QColor(233, 255, 154));
    EXPECT_EQ(bar->palette().color(QPalette::Base), base);
    // After the change both bars still share one palette.
    EXPECT_EQ(points->view()->horizontalScrollBar()->palette().cacheKey(),
              bar->palette().cacheKey());
}

}  // namespace
}  // namespace calvora
