// A synchronisation that fails or a filling that stops: what the board and the log say.
#include <gtest/gtest.h>

#include <QHelpEvent>
#include <QTextDocument>
#include <QToolTip>

#include "tests/feededit.h"
#include "tests/windowtestbase.h"

namespace calvora {
namespace {

using SyncFailureTest = WindowTest;

// A filling that stops keeps what it wrote and says nothing on the board; the window keeps the
// reason.
TEST_F(SyncFailureTest, AStoppedFillingIsQuiet) {
    const QByteArray withoutTeam2 =
        QByteArray::fromStdString(WithMatchField(sampleMatches(), 3, "team2", std::nullopt));
    QByteArray beyondTheCount = "<tournament><matches>";
    for (int n = 55; n <= 64; ++n) {
        beyondTheCount += "<match><number>" + QByteArray::number(n) +
                          "</number><venue>V</venue><date>01-07-2027</date><time>14.00</time>"
                          "<team1>A</team1><team2>B</team2><team1score>1</team1score>"
                          "<team2score>0</team2score></match>";
    }
    beyondTheCount += "</matches></tournament>";
    const struct {
        const char* what;
        QByteArray feed;
        FillStop stop;
        int timedSlots;  // slots 0 to timedSlots - 1 show a time
    } cases[] = {
        {"third match without team2", withoutTeam2, FillStop::MissingChild, 3},
        {"10 matches numbered 55 to 64", beyondTheCount, FillStop::NumberOutOfRange, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        server.route(kMatchesFeedPath, {200, c.feed, {}, HttpTestServer::Behaviour::Answer});
        auto w = synchronisedWindow();
        EXPECT_EQ(w->statusLine()->text(), "");
        EXPECT_EQ(w->lastFill().kind, c.stop);
        for (int k = 0; k < 64; ++k)
            EXPECT_EQ(w->timeCell(k)->text().isEmpty(), k >= c.timedSlots) << k;
        if (c.timedSlots == 3) {
            EXPECT_EQ(w->firstScoreBox(1)->text(), "0");
            EXPECT_EQ(w->timeCell(2)->text(), "16.30");
            EXPECT_EQ(w->firstScoreBox(2)->text(), "");
        }
    }
}

// A first synchronisation against a page that is not the feed, or a matches feed without a
// match, fills nothing and shows the trouble text, as a refresh does; the tooltip says why, and
// shows the element names as written.
TEST_F(SyncFailureTest, FirstSynchronisationWithAPageThatIsNotTheFeed) {
    const struct {
        const char* what;
        QByteArray body, contentType;
        const char* reason;  // a part of the tooltip
    } cases[] = {
        {"welcome page",
         "<!DOCTYPE html><html><head><title>Welcome</title></head><body>"
         "<h1>It works</h1></body></html>",
         "text/html", "not the feed: a document <html> (text/html) without a <matches> element"},
        {"XHTML maintenance page",
         "<?xml version=\"1.0\"?><html xmlns=\"http://www.w3.org/1999/xhtml\"><body><p>Back soon"
         "</p></body></html>",
         "application/xhtml+xml", "a document <html> (application/xhtml+xml) without a <matches>"},
        {"empty matches list", "<tournament><matches/></tournament>", "text/xml",
         "the feed lists no match: its <matches> element holds no <match> element"},
        {"matches list with other elements only",
         "<tournament><matches><note>draw on Friday</note></matches></tournament>", "text/xml",
         "lists no match"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        server.route(kMatchesFeedPath, answer(c.body, 200, {{"Content-Type", c.contentType}}));
        auto w = std::make_unique<FrmMain>(settingsWithoutStartDelay());
        QSignalSpy synced(w.get(), &FrmMain::synchronised);
        ASSERT_TRUE(w->load());
        w->show();
        ASSERT_TRUE(synced.wait(5000));
        EXPECT_FALSE(synced.value(0).value(0).toBool());
        EXPECT_EQ(w->statusLine()->text(), "Trouble in Synchronizing Game Info... ");
        const QString tip = w->statusLine()->toolTip();
        EXPECT_TRUE(tip.contains(server.baseUrl())) << tip.toStdString();
        EXPECT_TRUE(tip.contains(c.reason)) << tip.toStdString();
        EXPECT_EQ(w->matches().size(), 0u);
        for (int k = 0; k < kSlotCount; ++k) EXPECT_EQ(w->timeCell(k)->text(), "") << k;

        // What the user sees when pointing at the status line: the reason as plain text, not
        // markup that swallows "<html>" and "<matches>".
        QLabel* status = w->statusLine();
        const QPoint at = status->rect().center();
        QHelpEvent help(QEvent::ToolTip, at, status->mapToGlobal(at));
        QApplication::sendEvent(status, &help);
        QTextDocument shown;
        shown.setHtml(QToolTip::text());
        EXPECT_TRUE(shown.toPlainText().contains(c.reason)) << QToolTip::text().toStdString();
        EXPECT_TRUE(shown.toPlainText().contains("\nTo read the feeds from another server"))
            << shown.toPlainText().toStdString();
        QToolTip::hideText();
    }
}

TEST_F(SyncFailureTest, UnreachableOrSilentServerGivesTheTroubleText) {
    for (const bool silent : {false, true}) {
        SCOPED_TRACE(silent ? "silent" : "unreachable");
        MainWindowSettings s = settingsWithoutStartDelay();
        s.feedTimeoutMs = 500;
        if (silent) {
            server.route(kMatchesFeedPath, {200, {}, {}, HttpTestServer::Behaviour::StallAtStart});
        } else {
            s.feedServer = QStringLiteral("http://127.0.0.1:%1").arg(HttpTestServer::closedPort());
        }
        FrmMain w(s);
        QSignalSpy spy(&w, &FrmMain::synchronised);
        ASSERT_TRUE(w.load());
        w.show();
        ASSERT_TRUE(spy.wait(5000));
        EXPECT_EQ(w.statusLine()->text(), "Trouble in Synchronizing Game Info... ");
        EXPECT_TRUE(w.timeCell(0)->text().isEmpty());
        EXPECT_EQ(w.matches().size(), 0u);
    }
}

// Collects what the program logs under its own categories.
class LogCapture {
  public:
    LogCapture() {
        s_lines.clear();
        m_previous = qInstallMessageHandler(
            [](QtMsgType, const QMessageLogContext& context, const QString& message) {
                if (QByteArray(context.category).startsWith("calvora.")) {
                    s_lines << QString::fromLatin1(context.category) + ": " + message;
                }
            });
    }
    ~LogCapture() { qInstallMessageHandler(m_previous); }
    QStringList lines() const { return s_lines; }

  private:
    static inline QStringList s_lines;
    QtMessageHandler m_previous;
};

TEST_F(SyncFailureTest, FailuresSayWhyWithoutChangingTheVisibleText) {
    LogCapture log;
    server.route(kMatchesFeedPath, answer("nope", 404));
    auto w = synchronisedWindow();
    EXPECT_EQ(w->statusLine()->text(), "Trouble in Synchronizing Game Info... ");
    const QString address = server.baseUrl() + kMatchesFeedPath;
    // The board's tooltip goes on to say how to choose another server.
    EXPECT_EQ(w->statusLine()->toolTip(),
              "The feed " + address +
                  " could not be loaded: the server answered with HTTP status 404.\nTo read the "
                  "feeds from another server: Ctrl+L, or Feed server... in the board's menu "
                  "(right click).");
    ASSERT_EQ(log.lines().size(), 1);
    EXPECT_EQ(log.lines()[0],
              "calvora.feed: " + address + ": the server answered with HTTP status 404");

    // A filling that stops says where and why; the status line stays empty.
    server.route(
        kMatchesFeedPath,
        answer(QByteArray::fromStdString(WithMatchField(sampleMatches(), 5, "time", "TBD"))));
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

}  // namespace
}  // namespace calvora
