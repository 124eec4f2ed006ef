// Synchronising again: F5, the refresh timer, and requests while a synchronisation runs.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QLabel>
#include <QPointer>

#include "ui/statusspeech.h"

#include "tests/feededit.h"
#include "tests/windowtestbase.h"

namespace calvora {
namespace {

// The sample with match 41 played, 3 to 2.
QByteArray withMatch41Played() {
    const std::string feed = WithMatchField(sampleMatches(), 41, "team1score", "3");
    return QByteArray::fromStdString(WithMatchField(feed, 41, "team2score", "2"));
}

// The sample whose third match has no team2.
QByteArray withBadThirdMatch() {
    return QByteArray::fromStdString(WithMatchField(sampleMatches(), 3, "team2", std::nullopt));
}

// Every cell's text, slot by slot.
QStringList boardTexts(FrmMain& w) {
    QStringList texts;
    for (int k = 0; k < kSlotCount; ++k) {
        texts << w.dateCell(k)->text() + "|" + w.timeCell(k)->text() + "|" +
                     w.firstScoreBox(k)->text() + "|" + w.secondScoreBox(k)->text();
    }
    return texts;
}

class RefreshTest : public WindowTest {
  protected:
    // Presses F5 on the board and waits for the synchronisation to end.
    bool refreshed(FrmMain& w) {
        QSignalSpy synced(&w, &FrmMain::synchronised);
        QTest::keyClick(&w, Qt::Key_F5);
        EXPECT_TRUE(synced.wait(5000));
        return synced.value(0).value(0).toBool();
    }
};

TEST_F(RefreshTest, RefreshShowsANewResultAndRecomposesOpenDetails) {
    auto w = synchronisedWindow();
    EXPECT_EQ(w->firstScoreBox(40)->text(), "");
    w->ShowMatchDetails(40);
    EXPECT_TRUE(w->detailsWindow()->detailsLabel()->text().contains("[NA - NA]"));

    server.route(kMatchesFeedPath, answer(withMatch41Played()));
    EXPECT_TRUE(refreshed(*w));
    EXPECT_EQ(server.requestCount(kMatchesFeedPath), 2);
    EXPECT_EQ(w->firstScoreBox(40)->text(), "3");
    EXPECT_EQ(w->secondScoreBox(40)->text(), "2");
    EXPECT_TRUE(
        w->detailsWindow()->detailsLabel()->text().contains("Sable Reach vs Zephyria [3 - 2]"))
        << w->detailsWindow()->detailsLabel()->text().toStdString();
    EXPECT_EQ(accessibleName(w->timeCell(40)), "Group F, match 41, Sable Reach 3, Zephyria 2, 21-06 18.30");
}

// What the status line's notification said, each time it showed.
QStringList spoken;
void hearStatusNews(QAccessibleEvent* event) {
    if (event->type() != QAccessible::ObjectShow) return;
    if (auto* speech = qobject_cast<StatusSpeech*>(event->object())) spoken << speech->lastNews();
}

// Each change of the status line is said as it happens, the focus left where it is: trouble
// with its reason, the first good load, a recovery, and new results; an unchanged refresh is
// not news. The status bar is named by what it shows and why.
TEST_F(RefreshTest, AScreenReaderHearsEachChangeOfTheStatusLine) {
    spoken.clear();
    QAccessible::UpdateHandler before = QAccessible::installUpdateHandler(hearStatusNews);
    server.route(kMatchesFeedPath, answer("gone", 500));
    auto w = synchronisedWindow();
    QTRY_COMPARE(spoken.size(), 1);
    EXPECT_TRUE(spoken[0].startsWith("Trouble in Synchronizing Game Info... The feed ")) << spoken[0].toStdString();
    EXPECT_TRUE(spoken[0].contains("calvoramatches.xml could not be loaded")) << spoken[0].toStdString();
    QAccessibleInterface* bar = QAccessible::queryAccessibleInterface(w->statusLine());
    EXPECT_EQ(bar->role(), QAccessible::StatusBar);
    EXPECT_TRUE(bar->text(QAccessible::Name).startsWith("Trouble in Synchronizing Game Info... The feed "));
    EXPECT_EQ(w->statusLine()->text(), "Trouble in Synchronizing Game Info... ");  // as shown before

    const struct {
        QByteArray feed;
        int status;
        const char* said;  // null: nothing
    } steps[] = {
        {QByteArray::fromStdString(sampleMatches()), 200, "Board loaded: 64 matches"},
        {"gone", 500, "Trouble in Synchronizing Game Info... "},
        {QByteArray::fromStdString(sampleMatches()), 200, "Board loaded again: 64 matches"},
        {withMatch41Played(), 200, "New result: Group F, match 41, Sable Reach 3, Zephyria 2"},
        {withMatch41Played(), 200, nullptr},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.said ? step.said : "nothing");
        const qsizetype heard = spoken.size();
        server.route(kMatchesFeedPath, answer(step.feed, step.status));
        refreshed(*w);
        if (!step.said) {
            QTest::qWait(StatusSpeech::kSayAfterMs + 500);
            EXPECT_EQ(spoken.size(), heard);
            continue;
        }
        QTRY_COMPARE(spoken.size(), heard + 1);
        EXPECT_TRUE(spoken.last().startsWith(step.said)) << spoken.last().toStdString();
    }
    EXPECT_EQ(bar->text(QAccessible::Name), "New result: Group F, match 41, Sable Reach 3, Zephyria 2");
    QAccessible::installUpdateHandler(before);
}

TEST_F(RefreshTest, UnchangedFeedLeavesTheBoardUntouched) {
    // With an ETag the refresh asks conditionally and gets 304; without one the same bytes come
    // again. Either way the board is not filled anew: a mark on a cell survives.
    for (const bool withEtag : {true, false}) {
        SCOPED_TRACE(withEtag ? "304" : "same body");
        QList<QPair<QByteArray, QByteArray>> headers;
        if (withEtag) headers << qMakePair(QByteArray("ETag"), QByteArray("\"v1\""));
        server.route(kMatchesFeedPath,
                     answer(QByteArray::fromStdString(sampleMatches()), 200, headers));
        auto w = synchronisedWindow();
        w->timeCell(0)->setText("mark");
        EXPECT_TRUE(refreshed(*w));
        EXPECT_EQ(w->timeCell(0)->text(), "mark");
        EXPECT_EQ(w->statusLine()->text(), "");
        EXPECT_EQ(server.lastRequest(kMatchesFeedPath).contains("If-None-Match: \"v1\""), withEtag);
    }
}

TEST_F(RefreshTest, FailedRefreshKeepsTheBoardUntilAGoodOne) {
    auto w = synchronisedWindow();
    const QStringList before = boardTexts(*w);
    server.route(kMatchesFeedPath, answer("<html>down</html>", 500));
    EXPECT_FALSE(refreshed(*w));
    EXPECT_EQ(boardTexts(*w), before);
    EXPECT_EQ(w->statusLine()->text(), "Trouble in Synchronizing Game Info... ");
    EXPECT_TRUE(w->statusLine()->toolTip().contains("HTTP status 500"))
        << w->statusLine()->toolTip().toStdString();
    EXPECT_TRUE(w->statusLine()->toolTip().contains(server.baseUrl()));
    EXPECT_EQ(w->matches().size(), 64u);

    server.route(kMatchesFeedPath, answer(withMatch41Played()));
    EXPECT_TRUE(refreshed(*w));
    EXPECT_EQ(w->statusLine()->text(), "");
    EXPECT_EQ(w->statusLine()->toolTip(), "");
    EXPECT_EQ(w->firstScoreBox(40)->text(), "3");
}

// A server that answers with its maintenance page while the feed is redeployed: the board
// stays, and the trouble text and its tooltip say what came instead.
TEST_F(RefreshTest, PageThatIsNotTheFeedKeepsTheBoard) {
    auto w = synchronisedWindow();
    const QStringList before = boardTexts(*w);
    server.route(kMatchesFeedPath,
                 answer("<html xmlns=\"http://www.w3.org/1999/xhtml\"><body><p>Back soon</p>"
                        "</body></html>",
                        200, {{"Content-Type", "application/xhtml+xml"}}));
    EXPECT_FALSE(refreshed(*w));
    EXPECT_EQ(boardTexts(*w), before);
    EXPECT_EQ(w->matches().size(), 64u);
    EXPECT_EQ(w->statusLine()->text(), "Trouble in Synchronizing Game Info... ");
    const QString tip = w->statusLine()->toolTip();
    EXPECT_TRUE(tip.contains("<html> (application/xhtml+xml) without a <matches> element"))
        << tip.toStdString();

    // A feed whose list holds no match at all: a feed being made, never the tournament.
    server.route(kMatchesFeedPath, answer("<tournament><matches></matches></tournament>"));
    EXPECT_FALSE(refreshed(*w));
    EXPECT_EQ(boardTexts(*w), before);
    EXPECT_EQ(w->matches().size(), 64u);
    EXPECT_EQ(w->statusLine()->text(), "Trouble in Synchronizing Game Info... ");
    EXPECT_TRUE(w->statusLine()->toolTip().contains("lists no match"))
        << w->statusLine()->toolTip().toStdString();

    server.route(kMatchesFeedPath, answer(withMatch41Played()));
    EXPECT_TRUE(refreshed(*w));
    EXPECT_EQ(w->statusLine()->text(), "");
    EXPECT_EQ(w->firstScoreBox(40)->text(), "3");
}

TEST_F(RefreshTest, StoppedRefreshFillsWhatAFirstSynchronisationWould) {
    auto refreshedWindow = synchronisedWindow();
    server.route(kMatchesFeedPath, answer(withBadThirdMatch()));
    EXPECT_TRUE(refreshed(*refreshedWindow));
    auto fresh = synchronisedWindow();
    EXPECT_EQ(boardTexts(*refreshedWindow), boardTexts(*fresh));
    EXPECT_EQ(refreshedWindow->lastFill().kind, FillStop::MissingChild);
    EXPECT_EQ(refreshedWindow->timeCell(10)->text(), "");  // filled before, cleared now
}

TEST_F(RefreshTest, RequestsDuringASynchronisationJoinIt) {
    // Without a start delay the start-up timer is due at the first turn of the event loop, long
    // before the synchronisation ends: had the refresh left it armed, it would have fired.
    auto w = std::make_unique<FrmMain>(settingsWithoutStartDelay());
    ASSERT_TRUE(w->load());
    ASSERT_EQ(w->syncTimer()->interval(), 0);
    w->show();
    QSignalSpy synced(w.get(), &FrmMain::synchronised);
    w->SyncGameInfo();
    EXPECT_FALSE(w->syncTimer()->isActive());  // the refresh took the start-up timer's place
    w->SyncGameInfo();
    QTest::keyClick(w.get(), Qt::Key_F5);
    ASSERT_TRUE(synced.wait(5000));
    QCoreApplication::processEvents();
    EXPECT_FALSE(w->syncTimer()->isActive());
    EXPECT_EQ(synced.count(), 1);
    EXPECT_EQ(server.requestCount(kMatchesFeedPath), 1);

    // Closing in the middle of a refresh is as safe as in the first synchronisation.
    server.route(kMatchesFeedPath, {200, {}, {}, HttpTestServer::Behaviour::StallAtStart});
    QPointer<FrmMain> closing = w.release();
    closing->setAttribute(Qt::WA_DeleteOnClose);
    closing->SyncGameInfo();
    QTRY_VERIFY_WITH_TIMEOUT(closing->isSynchronising(), 2000);
    closing->close();
    QTRY_VERIFY_WITH_TIMEOUT(closing.isNull(), 3000);
}

TEST_F(RefreshTest, RefreshTimerRepeatsTheSynchronisation) {
    MainWindowSettings s = settingsWithoutStartDelay();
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
    ASSERT_TRUE(synced.wait(5000));
    server.route(kMatchesFeedPath, answer(withMatch41Played()));
    w.refreshTimer()->setInterval(50);  // the tick itself, without waiting two minutes
    ASSERT_TRUE(synced.wait(5000));
    EXPECT_EQ(w.firstScoreBox(40)->text(), "3");
}

}  // namespace
}  // namespace calvora
