// Refresh, keyboard and screen-reader use, failure reasons and a dark desktop theme.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QPalette>
#include <QPointer>
#include <QSet>

#include "tests/feededit.h"
#include "tests/windowtestbase.h"

namespace calvora {
namespace {

// The sample with match 41 played, 3 to 2.
QByteArray withMatch41Played() {
    // Sets team1score, then team2score, of match 41 in the sample feed text; match 41 shows on the
    // board as slot 40.
    const std::string feed = WithMatchField(sampleMatches(), 41, "team1score", "3");
    return QByteArray::fromStdString(WithMatchField(feed, 41, "team2score", "2"));
}

// The sample whose third match has no team2.
QByteArray withBadThirdMatch() {
    // Passing nullopt removes the team2 field from that match.
    return QByteArray::fromStdString(WithMatchField(sampleMatches(), 3, "team2", std::nullopt));
}

// Every cell's text, slot by slot.
QStringList boardTexts(FrmMain& w) {
    // One date|time|score|score string per slot, so two whole boards can be compared in one
    // expectation.
    QStringList texts;
    for (int k = 0; k < kSlotCount; ++k) {
        texts << w.dateCell(k)->text() + "|" + w.timeCell(k)->text() + "|" +
                     w.firstScoreBox(k)->text() + "|" + w.secondScoreBox(k)->text();
    }
    return texts;
}

class MatchDayTest : public WindowTest {
  protected:
    // Presses F5 on the board and waits for the synchronisation to end.
    bool refreshed(FrmMain& w) {
        // The spy is set up before F5 so the signal cannot be missed. The returned value is the
        // signal's first argument, whether the synchronisation succeeded.
        QSignalSpy synced(&w, &FrmMain::synchronised);
        QTest::keyClick(&w, Qt::Key_F5);
        EXPECT_TRUE(synced.wait(5000));
        return synced.value(0).value(0).toBool();
    }

    QString nameOf(QWidget* widget) {
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(widget);
        return a ? a->text(QAccessible::Name) : QString("<none>");
    }
};

TEST_F(MatchDayTest, RefreshShowsANewResultAndRecomposesOpenDetails) {
    auto w = synchronisedWindow();
    EXPECT_EQ(w->firstScoreBox(40)->text(), "");
    // Details for slot 40 are opened before the refresh; an unplayed match shows [NA - NA].
    w->ShowMatchDetails(40);
    EXPECT_TRUE(w->detailsWindow()->detailsLabel()->text().contains("[NA - NA]"));

    server.route(kMatchesFeedPath, answer(withMatch41Played()));
    EXPECT_TRUE(refreshed(*w));
    // A second request to the feed shows F5 fetched again. The open details text and slot 40's
    // accessible name then carry the new 3 - 2 score.
    EXPECT_EQ(server.requestCount(kMatchesFeedPath), 2);
    EXPECT_EQ(w->firstScoreBox(40)->text(), "3");
    EXPECT_EQ(w->secondScoreBox(40)->text(), "2");
    EXPECT_TRUE(
        w->detailsWindow()->detailsLabel()->text().contains("Sable Reach vs Zephyria [3 - 2]"))
        << w->detailsWindow()->detailsLabel()->text().toStdString();
    EXPECT_EQ(nameOf(w->timeCell(40)), "Match 41, Sable Reach 3, Zephyria 2, 21-06 18.30");
}

TEST_F(MatchDayTest, UnchangedFeedLeavesTheBoardUntouched) {
    // With an ETag the refresh asks conditionally and gets 304; without one the same bytes come
    // again. Either way the board is not filled anew: a mark on a cell survives.
    for (const bool withEtag : {true, false}) {
        SCOPED_TRACE(withEtag ? "304" : "same body");
        QList<QPair<QByteArray, QByteArray>> headers;
        // Only with the ETag can the refresh send If-None-Match, which is then looked for in the
        // last request.
        if (withEtag) headers << qMakePair(QByteArray("ETag"), QByteArray("\"v1\""));
        server.route(kMatchesFeedPath,
                     answer(QByteArray::fromStdString(sampleMatches()), 200, headers));
        auto w = synchronisedWindow();
        // The mark is written straight into a cell and survives only if the unchanged feed leaves
        // the board unfilled.
        w->timeCell(0)->setText("mark");
        EXPECT_TRUE(refreshed(*w));
        EXPECT_EQ(w->timeCell(0)->text(), "mark");
        EXPECT_EQ(w->statusLine()->text(), "");
        EXPECT_EQ(server.lastRequest(kMatchesFeedPath).contains("If-None-Match: \"v1\""), withEtag);
    }
}

TEST_F(MatchDayTest, FailedRefreshKeepsTheBoardUntilAGoodOne) {
    auto w = synchronisedWindow();
    const QStringList before = boardTexts(*w);
    // A 500 answer makes the refresh report failure. The board texts and the 64 matches from
    // before stay; only the status line and its tooltip change.
    server.route(kMatchesFeedPath, answer("<html>down</html>", 500));
    EXPECT_FALSE(refreshed(*w));
    EXPECT_EQ(boardTexts(*w), before);
    // The status text ends in a space; the HTTP status and the server address appear only in the
    // tooltip.
    EXPECT_EQ(w->statusLine()->text(), "Trouble in Synchronizing Game Info... ");
    EXPECT_TRUE(w->statusLine()->toolTip().contains("HTTP status 500"))
        << w->statusLine()->toolTip().toStdString();
    EXPECT_TRUE(w->statusLine()->toolTip().contains(server.baseUrl()));
    EXPECT_EQ(w->matches().size(), 64u);

    // A later good refresh clears both the status text and its tooltip.
    server.route(kMatchesFeedPath, answer(withMatch41Played()));
    EXPECT_TRUE(refreshed(*w));
    EXPECT_EQ(w->statusLine()->text(), "");
    EXPECT_EQ(w->statusLine()->toolTip(), "");
    EXPECT_EQ(w->firstScoreBox(40)->text(), "3");
}

TEST_F(MatchDayTest, StoppedRefreshFillsWhatAFirstSynchronisationWould) {
    auto refreshedWindow = synchronisedWindow();
    // Both windows end up built from the feed whose third match lacks team2: one by refreshing a
    // good board, one from scratch. Their texts must be equal, so the refresh clears what the
    // earlier fill left past the stop, and lastFill records MissingChild.
    server.route(kMatchesFeedPath, answer(withBadThirdMatch()));
    EXPECT_TRUE(refreshed(*refreshedWindow));
    auto fresh = synchronisedWindow();
    EXPECT_EQ(boardTexts(*refreshedWindow), boardTexts(*fresh));
    EXPECT_EQ(refreshedWindow->lastFill().kind, FillStop::MissingChild);
    EXPECT_EQ(refreshedWindow->timeCell(10)->text(), "");  // filled before, cleared now
}

TEST_F(MatchDayTest, RequestsDuringASynchronisationJoinIt) {
    // Without a start delay the start-up timer is due at the first turn of the event loop, long
    // before the synchronisation ends: had the refresh left it armed, it would have fired.
    auto w = std::make_unique<FrmMain>(settingsWithoutStartDelay());
    ASSERT_TRUE(w->load());
    ASSERT_EQ(w->syncTimer()->interval(), 0);
    w->show();
    QSignalSpy synced(w.get(), &FrmMain::synchronised);
    w->refresh();
    EXPECT_FALSE(w->syncTimer()->isActive());  // the refresh took the start-up timer's place
    // Two more requests, a refresh() call and F5, arrive while the first synchronisation runs and
    // join it instead of starting their own.
    w->refresh();
    QTest::keyClick(w.get(), Qt::Key_F5);
    ASSERT_TRUE(synced.wait(5000));
    // Lets anything queued after the signal run, so a timer armed late would show as active below.
    QCoreApplication::processEvents();
    EXPECT_FALSE(w->syncTimer()->isActive());
    EXPECT_EQ(synced.count(), 1);
    // The three requests produce one synchronised signal and one feed request.
    EXPECT_EQ(server.requestCount(kMatchesFeedPath), 1);

    // Closing in the middle of a refresh is as safe as in the first synchronisation.
    server.route(kMatchesFeedPath, {200, {}, {}, HttpTestServer::Behaviour::StallAtStart});
    // The window passes from the unique_ptr to deletion by WA_DeleteOnClose, watched through a
    // QPointer.
    QPointer<FrmMain> closing = w.release();
    closing->setAttribute(Qt::WA_DeleteOnClose);
    closing->refresh();
    QTRY_VERIFY_WITH_TIMEOUT(closing->isSynchronising(), 2000);
    closing->close();
    QTRY_VERIFY_WITH_TIMEOUT(closing.isNull(), 3000);
}

TEST_F(MatchDayTest, RefreshTimerRepeatsTheSynchronisation) {
    MainWindowSettings s = settingsWithoutStartDelay();
    // refreshMinutes 2 gives a repeating timer of 2 * 60 * 1000 = 120000 ms; default settings
    // leave the refresh timer inactive.
    s.refreshMinutes = 2;
    FrmMain w(s);
    ASSERT_TRUE(w.load());
    EXPECT_TRUE(w.refreshTimer()->isActive());
    EXPECT_FALSE(w.refreshTimer()->isSingleShot());
    EXPECT_EQ(w.refreshTimer()->interval(), 2 * 60 * 1000);
    FrmMain plain(settings());
    ASSERT_TRUE(plain.load());
    EXPECT_FALSE(plain.refreshTimer()->isActive());

    w.show();
    QSignalSpy synced(&w, &FrmMain::synchronised);
    // The first signal comes from the start-up synchronisation, which has no delay in these
    // settings.
    ASSERT_TRUE(synced.wait(5000));
    server.route(kMatchesFeedPath, answer(withMatch41Played()));
    w.refreshTimer()->setInterval(50);  // the tick itself, without waiting two minutes
    ASSERT_TRUE(synced.wait(5000));
    EXPECT_EQ(w.firstScoreBox(40)->text(), "3");
}

TEST_F(MatchDayTest, KeyboardWalksTheBoardAndOpensDetails) {
    auto w = synchronisedWindow();
    // A mouse-only board has nothing focused, and a click gives no focus.
    QTest::mouseClick(w->timeCell(4), Qt::LeftButton);
    EXPECT_EQ(w->focusWidget(), nullptr);
    w->detailsWindow()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // Tab from the window starts at slot 0's time cell. Backtab from there wraps to the points
    // table button, and Tab from the button returns to slot 0.
    QTest::keyClick(w.get(), Qt::Key_Tab);
    EXPECT_EQ(w->focusWidget(), w->timeCell(0));
    QTest::keyClick(w->focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(w->focusWidget(), w->timeCell(1));
    QTest::keyClick(w->focusWidget(), Qt::Key_Backtab);
    EXPECT_EQ(w->focusWidget(), w->timeCell(0));
    QTest::keyClick(w->focusWidget(), Qt::Key_Backtab);
    EXPECT_EQ(w->focusWidget(), w->pointsTableButton());  // after the last slot
    QTest::keyClick(w->focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(w->focusWidget(), w->timeCell(0));

    // Arrows go to the neighbour on the board: group A's first row, then group B's, then down.
    const struct {
        Qt::Key key;
        int slot;
    } walk[] = {
        {Qt::Key_Right, 2}, {Qt::Key_Down, 3}, {Qt::Key_Left, 1}, {Qt::Key_Up, 0}, {Qt::Key_Up, 0}};
    // From slot 0, Right goes to 2, Down to 3, Left to 1 and Up to 0. A further Up on the top row
    // stays on 0.
    for (const auto& step : walk) {
        QTest::keyClick(w->focusWidget(), step.key);
        EXPECT_EQ(w->focusWidget(), w->timeCell(step.slot)) << "to slot " << step.slot;
    }
    // Sixteen Tabs from slot 0 reach slot 16, which the details title shows as match 17.
    for (int i = 0; i < 16; ++i) QTest::keyClick(w->focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(w->focusWidget(), w->timeCell(16));
    QTest::keyClick(w->focusWidget(), Qt::Key_Return);
    ASSERT_NE(w->detailsWindow(), nullptr);
    EXPECT_EQ(w->detailsWindow()->windowTitle(), "Match Number : 17");
    QTest::keyClick(w->detailsWindow(), Qt::Key_Escape);
    // The closed window is deleted later; flushing DeferredDelete lets detailsWindow() read null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(w->detailsWindow(), nullptr);

    // Space opens the same slot's details, and Ctrl+W closes them like Escape.
    QTest::keyClick(w->focusWidget(), Qt::Key_Space);
    ASSERT_NE(w->detailsWindow(), nullptr);
    QTest::keyClick(w->detailsWindow(), Qt::Key_W, Qt::ControlModifier);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(w->detailsWindow(), nullptr);

    w->pointsTableButton()->setFocus();
    // Enter on the focused button opens the points window, and Escape closes it.
    QTest::keyClick(w->focusWidget(), Qt::Key_Enter);
    ASSERT_NE(w->pointsWindow(), nullptr);
    QTest::keyClick(w->pointsWindow(), Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(w->pointsWindow(), nullptr);
}

TEST_F(MatchDayTest, FocusFrameShowsOnlyOnTheFocusedSlot) {
    auto w = synchronisedWindow();
    const QColor cellGround(234, 254, 155);
    auto edge = [](QWidget* cell) {  // the top edge of the cell, where the frame runs
        const QImage image = cell->grab().toImage();
        QSet<QRgb> colours;
        // Each top-row pixel is given full alpha before it is collected, so only colour counts. A
        // set of one colour means the whole edge is that colour.
        for (int x = 0; x < image.width(); ++x) colours.insert(image.pixel(x, 0) | 0xff000000);
        return colours;
    };
    EXPECT_EQ(edge(w->timeCell(0)), QSet<QRgb>({cellGround.rgb()}));
    // Focus paints a black top edge on that cell only. Moving focus on returns the previous cell
    // to its ground colour.
    QTest::keyClick(w.get(), Qt::Key_Tab);
    ASSERT_EQ(w->focusWidget(), w->timeCell(0));
    EXPECT_EQ(edge(w->timeCell(0)), QSet<QRgb>({QColor(Qt::black).rgb()}));
    EXPECT_EQ(edge(w->timeCell(1)), QSet<QRgb>({cellGround.rgb()}));
    QTest::keyClick(w->focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(w->focusWidget(), w->timeCell(1));
    EXPECT_EQ(edge(w->timeCell(0)), QSet<QRgb>({cellGround.rgb()}));
    EXPECT_EQ(edge(w->timeCell(1)), QSet<QRgb>({QColor(Qt::black).rgb()}));
}

TEST_F(MatchDayTest, ScreenReaderHearsEachSlotAndPressesPointsTable) {
    auto w = synchronisedWindow();
    // A time cell's accessible name joins the match number, the teams, the scores once played, the
    // date and the time.
    EXPECT_EQ(nameOf(w->timeCell(0)), "Match 1, Valdoria 0, Kestrel Isles 1, 11-06 11.30");
    EXPECT_EQ(nameOf(w->timeCell(40)), "Match 41, Sable Reach, Zephyria, 21-06 18.30");
    EXPECT_EQ(nameOf(w->dateCell(40)), "21-06");  // the other cells keep their own texts

    QAccessibleInterface* button = QAccessible::queryAccessibleInterface(w->pointsTableButton());
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->role(), QAccessible::Button);
    EXPECT_EQ(button->text(QAccessible::Name), "Points Table");
    QAccessibleActionInterface* actions = button->actionInterface();
    ASSERT_NE(actions, nullptr);
    // The press action must be offered and, when run, opens the points window as a click would.
    ASSERT_TRUE(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
    actions->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_NE(w->pointsWindow(), nullptr);

    // Before any feed, a slot says its number.
    FrmMain empty(settings());
    // A window without load() or a feed names slot 63 by its match number alone.
    EXPECT_EQ(nameOf(empty.timeCell(63)), "Match 64");
}

// Collects what the program logs under its own categories.
class LogCapture {
  public:
    // Clears lines left by an earlier capture. The installed handler keeps only messages whose
    // category starts with calvora., stored as "category: message".
    LogCapture() {
        s_lines.clear();
        // The handler is a capture-less lambda converted to a plain function pointer, so it
        // reaches the lines through the static member instead of through this object.
        m_previous = qInstallMessageHandler(
            [](QtMsgType, const QMessageLogContext& context, const QString& message) {
                if (QByteArray(context.category).startsWith("calvora.")) {
                    s_lines << QString::fromLatin1(context.category) + ": " + message;
                }
            });
    }
    // Puts back the handler that was active before, so capturing ends with the object.
    ~LogCapture() { qInstallMessageHandler(m_previous); }
    QStringList lines() const { return s_lines; }

  private:
    // A static inline list, shared by every capture, which the constructor empties.
    static inline QStringList s_lines;
    QtMessageHandler m_previous;
};

TEST_F(MatchDayTest, FailuresSayWhyWithoutChangingTheVisibleText) {
    LogCapture log;
    // A 404 keeps the short status text and puts the full reason in its tooltip, while exactly one
    // line goes to the calvora.feed category.
    server.route(kMatchesFeedPath, answer("nope", 404));
    auto w = synchronisedWindow();
    EXPECT_EQ(w->statusLine()->text(), "Trouble in Synchronizing Game Info... ");
    const QString address = server.baseUrl() + kMatchesFeedPath;
    EXPECT_EQ(
        w->statusLine()->toolTip(),
        "The feed " + address + " could not be loaded: the server answered with HTTP status 404.");
    ASSERT_EQ(log.lines().size(), 1);
    EXPECT_EQ(log.lines()[0],
              "calvora.feed: " + address + ": the server answered with HTTP status 404");

    // A filling that stops says where and why; the status line stays empty.
    server.route(
        kMatchesFeedPath,
        answer(QByteArray::fromStdString(WithMatchField(sampleMatches(), 5, "time", "TBD"))));
    // Match 5's time set to TBD stops the fill there. The status line and tooltip stay empty, and
    // one more log line, under calvora.board, names the element, the match and the rejected text.
    auto stopped = synchronisedWindow();
    EXPECT_EQ(stopped->statusLine()->text(), "");
    EXPECT_EQ(stopped->statusLine()->toolTip(), "");
    ASSERT_EQ(log.lines().size(), 2);
    EXPECT_TRUE(
        log.lines()[1].startsWith("calvora.board: the board stopped at match element 5 "
                                  "(match 5): the kick-off date"))
        << log.lines()[1].toStdString();
    EXPECT_TRUE(log.lines()[1].contains("\"TBD\""));
}

TEST_F(MatchDayTest, PointsWindowF5FetchesTheStandingsAgain) {
    auto w = synchronisedWindow();
    QTest::mouseClick(w->pointsTableButton(), Qt::LeftButton);
    Form2* points = w->pointsWindow();
    // The test waits for the points window's built signal before reading its view, since the
    // standings come from a separate request to the teams feed.
    QSignalSpy built(points, &Form2::built);
    ASSERT_TRUE(built.wait(5000));
    EXPECT_TRUE(points->view()->toPlainText().contains("Valdoria"));

    QByteArray teams = QByteArray::fromStdString(readFile(samplePath("calvorateams.xml")));
    // The teams sample is edited so a second fetch shows in the text; two requests to the teams
    // feed confirm F5 fetched again.
    teams.replace("Valdoria", "Valdoria United");
    server.route(kTeamsFeedPath, answer(teams));
    QTest::keyClick(points, Qt::Key_F5);
    ASSERT_TRUE(built.wait(5000));
    EXPECT_TRUE(points->view()->toPlainText().contains("Valdoria United"));
    EXPECT_EQ(server.requestCount(kTeamsFeedPath), 2);
}

TEST_F(MatchDayTest, DarkDesktopThemeDoesNotReachTheBoardOrThePage) {
    const QPalette light = QApplication::palette();
    // The desktop palette gets dark grounds and light text. The board, the details text and the
    // points page must still draw black text on their own colours.
    QPalette dark = light;
    for (auto role : {QPalette::Window, QPalette::Base, QPalette::Button})
        dark.setColor(role, QColor(30, 30, 30));
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        dark.setColor(role, QColor(230, 230, 230));
    }
    QApplication::setPalette(dark);
    // Restoring the palette in a destructor keeps it from reaching later tests, even when an
    // ASSERT returns early.
    struct Restore {
        QPalette palette;
        ~Restore() { QApplication::setPalette(palette); }
    } restore{light};

    auto w = synchronisedWindow();
    for (QLabel* cell : {(QLabel*)w->dateCell(0), (QLabel*)w->timeCell(0)}) {
        EXPECT_EQ(cell->palette().color(QPalette::WindowText), QColor(Qt::black));
    }
    for (QLabel* box : {(QLabel*)w->firstScoreBox(0), (QLabel*)w->secondScoreBox(0)}) {
        EXPECT_EQ(box->palette().color(QPalette::Window), QColor(Qt::white));
        EXPECT_EQ(box->palette().color(QPalette::WindowText), QColor(Qt::black));
    }
    EXPECT_EQ(w->instructionText()->palette().color(QPalette::WindowText), QColor(Qt::black));
    EXPECT_EQ(w->pointsTableButton()->palette().color(QPalette::WindowText), QColor(Qt::black));

    w->ShowMatchDetails(0);
    QLabel* details = w->detailsWindow()->detailsLabel();
    EXPECT_EQ(details->palette().color(QPalette::WindowText), QColor(Qt::black));

    QTest::mouseClick(w->pointsTableButton(), Qt::LeftButton);
    Form2* points = w->pointsWindow();
    QSignalSpy built(points, &Form2::built);
    ASSERT_TRUE(built.wait(5000));
    EXPECT_EQ(points->view()->palette().color(QPalette::Text), QColor(Qt::black));
    // The page's text is drawn dark: some pixel of the rendered table is near black.
    const QImage page = points->view()->viewport()->grab().toImage();
    // Scans the rendered page until one pixel is darker than grey level 60. This shows the text is
    // drawn dark, not just set so in the palette.
    bool darkText = false;
    for (int y = 0; y < page.height() && !darkText; ++y) {
        for (int x = 0; x < page.width() && !darkText; ++x) darkText = qGray(page.pixel(x, y)) < 60;
    }
    EXPECT_TRUE(darkText);
}

}  // namespace
}  // namespace calvora
