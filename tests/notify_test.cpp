// Result notifications against a real notification service on a private bus that the test
// starts, with dbus-monitor recording each call: the exact summary and body of each, and no
// call where none is due.
#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QGuiApplication>
#include <QImage>

#include "tests/feededit.h"
#include "tests/support/fakenotifications.h"
#include "tests/support/privatebus.h"
#include "tests/windowtestbase.h"

namespace calvora {
namespace {

// These are the dash between the two scores and the stage prefix of group F matches, as they
// appear in each summary.
const QString kEnDash = QString::fromUtf8("\xE2\x80\x93");
const QString kGroupF = QString::fromUtf8("Group F \xC2\xB7 ");

// The sample with the given matches played, each "number:score1:score2".
QByteArray played(const QStringList& results) {
    // Each entry has the form number:score1:score2, so "41:3:2" writes 3 and 2 into the two score
    // fields of match 41 in the sample feed.
    std::string feed = sampleMatches();
    for (const QString& result : results) {
        const QStringList parts = result.split(':');
        const int number = parts[0].toInt();
        feed = WithMatchField(feed, number, "team1score", parts[1].toStdString());
        feed = WithMatchField(feed, number, "team2score", parts[2].toStdString());
    }
    return QByteArray::fromStdString(feed);
}

class NotifyTest : public WindowTest {
  protected:
    // The test skips when the host cannot give a private bus, the call recorder or a notification
    // service. It fails if the service does not claim its well-known name within 10 seconds, as
    // seen through a separate probe connection that is closed by name afterwards.
    void SetUp() override {
        WindowTest::SetUp();
        bus = std::make_unique<PrivateBus>();
        if (bus->address().isEmpty()) GTEST_SKIP() << bus->missing().toStdString();
        QString why;
        if (!bus->record(why)) GTEST_SKIP() << why.toStdString();
        if (!bus->serveNotifications(why)) GTEST_SKIP() << why.toStdString();
        QDBusConnection probe = QDBusConnection::connectToBus(bus->address(), "notify-test-probe");
        const bool served = QTest::qWaitFor(
            [&] {
                return probe.interface()->isServiceRegistered(
                    QStringLiteral("org.freedesktop.Notifications"));
            },
            10000);
        QDBusConnection::disconnectFromBus("notify-test-probe");
        ASSERT_TRUE(served) << "dunst did not take the notification service's name";
    }

    // Notifications are turned on and sent over the private bus. A team limits them to that team's
    // matches, and the returned window has already synchronised once.
    std::unique_ptr<FrmMain> notifyingWindow(std::optional<QString> team = std::nullopt) {
        MainWindowSettings s = settingsWithoutStartDelay();
        s.notify = true;
        s.notificationBus = bus->address();
        s.team = team;
        return synchronisedWindow(s);
    }

    std::unique_ptr<PrivateBus> bus;
};

TEST_F(NotifyTest, OneCallPerNewOrChangedResultAndNoneOtherwise) {
    auto w = notifyingWindow();
    ASSERT_NE(w->resultNotices(), nullptr);
    EXPECT_EQ(w->resultNotices()->sent(), 0);  // the first synchronisation tells nothing

    // Unchanged and failed refreshes tell nothing either.
    EXPECT_TRUE(refreshed(*w));
    // A failing server makes the refresh fail, and like the unchanged refresh before it, this adds
    // no call.
    server.route(kMatchesFeedPath, answer("<html>down</html>", 500));
    EXPECT_FALSE(refreshed(*w));

    // Two new results give two calls. Each is recorded as the summary, a bar, then the body, and
    // the body holds the venue.
    server.route(kMatchesFeedPath, answer(played({"41:3:2", "42:0:0"})));
    ASSERT_TRUE(refreshed(*w));
    const QStringList two{kGroupF + "Match 41: Sable Reach 3" + kEnDash +
                              "2 Zephyria|Harbourside Arena, "
                              "Port Kessel",
                          kGroupF + "Match 42: Corvand 0" + kEnDash +
                              "0 Rhunmoor|Parc des Tilleuls, "
                              "Beaumarais"};
    // Calls reach the bus asynchronously, so the test waits up to 5 seconds for them before
    // comparing the whole list.
    ASSERT_TRUE(QTest::qWaitFor([&] { return bus->calls().size() >= 2; }, 5000));
    EXPECT_EQ(bus->calls(), two);

    // Only the changed one of the two, then nothing for the same feed again.
    server.route(kMatchesFeedPath, answer(played({"41:3:3", "42:0:0"})));
    // Match 41 moves from 3-2 to 3-3 while match 42 stays 0-0, so only one call is due. The
    // repeated refresh of the same feed must add none.
    ASSERT_TRUE(refreshed(*w));
    EXPECT_TRUE(refreshed(*w));
    // A withdrawn result is no news.
    server.route(kMatchesFeedPath, answer(played({"41:3:3"})));
    ASSERT_TRUE(refreshed(*w));
    // Match 42 comes back with a different score after its withdrawal, which counts as a change
    // and gives the fourth call.
    server.route(kMatchesFeedPath, answer(played({"41:3:3", "42:1:0"})));
    ASSERT_TRUE(refreshed(*w));
    ASSERT_TRUE(QTest::qWaitFor([&] { return bus->calls().size() >= 4; }, 5000));
    const QStringList four = two + QStringList{kGroupF + "Match 41: Sable Reach 3" + kEnDash +
                                                   "3 Zephyria|Harbourside Arena, Port Kessel",
                                               kGroupF + "Match 42: Corvand 1" + kEnDash +
                                                   "0 Rhunmoor|Parc des Tilleuls, Beaumarais"};
    EXPECT_EQ(bus->calls(), four);
    // sent() counts the same four calls that the bus recorded.
    EXPECT_EQ(w->resultNotices()->sent(), 4);
}

TEST_F(NotifyTest, WithATeamOnlyItsMatches) {
    // The team is given in lower case and still matches Zephyria, who play in match 41 only.
    auto w = notifyingWindow(QStringLiteral("zephyria"));
    server.route(kMatchesFeedPath, answer(played({"41:1:2", "42:2:2"})));
    ASSERT_TRUE(refreshed(*w));
    // Match 42, which is not the team's, would have come after match 41.
    server.route(kMatchesFeedPath, answer(played({"41:1:4", "42:2:2"})));
    ASSERT_TRUE(refreshed(*w));
    // The test waits for two calls and compares exactly two: a call for match 42 would have come
    // second and made the list differ.
    ASSERT_TRUE(QTest::qWaitFor([&] { return bus->calls().size() >= 2; }, 5000));
    EXPECT_EQ(bus->calls(), (QStringList{kGroupF + "Match 41: Sable Reach 1" + kEnDash +
                                             "2 Zephyria|Harbourside Arena, Port "
                                             "Kessel",
                                         kGroupF + "Match 41: Sable Reach 1" + kEnDash +
                                             "4 Zephyria|Harbourside Arena, Port "
                                             "Kessel"}));
}

// With notify left unset, no notifier is created at all.
TEST(Notify, APlainBoardHasNoNotifications) {
    MainWindowSettings s;
    s.programDirectory = QDir::tempPath();
    s.logicalDpi = 96;
    FrmMain w(s);
    EXPECT_EQ(w.resultNotices(), nullptr);
}

// Against a service of the test's own, which records each call whole: how many notifications
// a synchronisation gives, which one a correction replaces, and what names the program.
class NotifyCallsTest : public WindowTest {
  protected:
    // The fake service registers itself on the private bus, and the test fails rather than skips
    // if it cannot.
    void SetUp() override {
        WindowTest::SetUp();
        bus = std::make_unique<PrivateBus>();
        if (bus->address().isEmpty()) GTEST_SKIP() << bus->missing().toStdString();
        service = std::make_unique<FakeNotificationService>(bus->address());
        ASSERT_TRUE(service->registered());
    }
    // The service is released before the base teardown runs, while the bus it registered on is
    // still alive, since members outlive TearDown.
    void TearDown() override {
        service.reset();
        WindowTest::TearDown();
    }

    std::unique_ptr<FrmMain> notifyingWindow(std::optional<QString> team = std::nullopt) {
        MainWindowSettings s = settingsWithoutStartDelay();
        s.notify = true;
        s.notificationBus = bus->address();
        s.team = team;
        return synchronisedWindow(s);
    }

    // Refreshes with the feed and waits for `count` more calls; the summaries of those.
    QStringList refreshedWith(FrmMain& w, const QStringList& results, std::size_t count) {
        const std::size_t before = service->calls().size();
        server.route(kMatchesFeedPath, answer(played(results)));
        EXPECT_TRUE(refreshed(w));
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return service->calls().size() >= before + count; }, 5000));
        QStringList summaries;
        for (std::size_t i = before; i < service->calls().size(); ++i) {
            summaries << service->calls()[i].summary;
        }
        return summaries;
    }

    std::unique_ptr<PrivateBus> bus;
    std::unique_ptr<FakeNotificationService> service;
};

// Each match gets number % 4 for the first team and 1 for the second: 41 is 1-1, 43 is 3-1 and 44
// is 0-1.
QStringList playedMatches(int from, int to) {
    QStringList results;
    for (int number = from; number <= to; ++number) {
        results << QStringLiteral("%1:%2:1").arg(number).arg(number % 4);
    }
    return results;
}

TEST_F(NotifyCallsTest, UpToThreeResultsOneEachMoreSummedUpInOne) {
    auto w = notifyingWindow();
    // Three: one each, with the venue under it.
    EXPECT_EQ(refreshedWith(*w, playedMatches(41, 43), 3),
              (QStringList{kGroupF + "Match 41: Sable Reach 1" + kEnDash + "1 Zephyria",
                           kGroupF + "Match 42: Corvand 2" + kEnDash + "1 Rhunmoor",
                           "Group E \u00B7 Match 43: Mistral Bay 3" + kEnDash + "1 Gorrund"}));
    EXPECT_EQ(service->calls()[1].body, "Parc des Tilleuls, Beaumarais");

    // Four more: one notification that lists them.
    EXPECT_EQ(refreshedWith(*w, playedMatches(41, 47), 1), QStringList{"4 new results"});
    // Matches 41 to 43 are unchanged from the last refresh, so only 44 to 47 are new. The summary
    // gives their count, the body has one line per match in number order, and the call replaces
    // nothing.
    const QStringList listed = service->calls().back().body.split('\n');
    ASSERT_EQ(listed.size(), 4);
    EXPECT_TRUE(listed[0].startsWith("Group E \u00B7 Match 44: ")) << listed[0].toStdString();
    EXPECT_TRUE(listed[3].startsWith("Group H \u00B7 Match 47: ")) << listed[3].toStdString();
    EXPECT_EQ(service->calls().back().replacesId, 0u);

    // The knockout stage as a refresh may bring it: twelve in one.
    EXPECT_EQ(refreshedWith(*w, playedMatches(41, 59), 1), QStringList{"12 new results"});
    const QStringList twelve = service->calls().back().body.split('\n');
    ASSERT_EQ(twelve.size(), 12);
    EXPECT_EQ(twelve[1],
              "Round of 16 \u00B7 Match 49: group A winner 1" + kEnDash + "1 group B runner-up");
    EXPECT_EQ(twelve[11], "Quarter-final \u00B7 Match 59: winner of match 51 3" + kEnDash +
                              "1 winner of match 52");
    // Nothing new: nothing more. The next result is the next call, so none came between.
    EXPECT_TRUE(refreshed(*w));
    // Only match 60 is new, and three or fewer new results are told one by one, so this single
    // call carries the match's own summary.
    EXPECT_EQ(refreshedWith(*w, playedMatches(41, 60), 1),
              QStringList{"Quarter-final \u00B7 Match 60: winner of match 55 0" + kEnDash +
                          "1 winner of match 56"});
    // Three single calls, two summed calls and the one for match 60 make six in all.
    EXPECT_EQ(service->calls().size(), 6u);
}

TEST_F(NotifyCallsTest, ACorrectedResultReplacesTheNotificationThatToldIt) {
    auto w = notifyingWindow();
    // The first synchronisation told nothing, so calls 0 and 1 are matches 41 and 42, each a new
    // notification with its own id.
    ASSERT_EQ(refreshedWith(*w, {"41:1:0", "42:0:0"}, 2).size(), 2);
    const quint32 first41 = service->calls()[0].id;
    const quint32 first42 = service->calls()[1].id;
    EXPECT_EQ(service->calls()[0].replacesId, 0u);
    EXPECT_NE(first41, first42);

    // Only the first team's score corrected, then only the second's.
    EXPECT_EQ(refreshedWith(*w, {"41:2:0", "42:0:0"}, 1),
              QStringList{kGroupF + "Match 41: Sable Reach 2" + kEnDash + "0 Zephyria"});
    // A correction passes the id of the match's first notification as the one to replace.
    EXPECT_EQ(service->calls().back().replacesId, first41);
    EXPECT_EQ(refreshedWith(*w, {"41:2:0", "42:0:1"}, 1),
              QStringList{kGroupF + "Match 42: Corvand 0" + kEnDash + "1 Rhunmoor"});
    EXPECT_EQ(service->calls().back().replacesId, first42);
    // Corrected again: still in the same place.
    EXPECT_EQ(refreshedWith(*w, {"41:2:2", "42:0:1"}, 1).size(), 1);
    // The second correction of match 41 still names the id its first call got.
    EXPECT_EQ(service->calls().back().replacesId, first41);
    // A result never told before replaces nothing.
    EXPECT_EQ(refreshedWith(*w, {"41:2:2", "42:0:1", "43:1:1"}, 1).size(), 1);
    EXPECT_EQ(service->calls().back().replacesId, 0u);
}

// The desktop file name is put back right after the call, so later tests in the process see the
// old one. The icon and the desktop-entry hint both come from that name.
TEST_F(NotifyCallsTest, NamesTheProgramItsIconAndTheCategory) {
    const QString desktopEntry = QGuiApplication::desktopFileName();
    QGuiApplication::setDesktopFileName(QStringLiteral("example.calvora.Calvora"));
    auto w = notifyingWindow();
    ASSERT_EQ(refreshedWith(*w, {"41:1:0"}, 1).size(), 1);
    QGuiApplication::setDesktopFileName(desktopEntry);
    const FakeNotificationService::Call& call = service->calls().back();
    EXPECT_EQ(call.appName, QCoreApplication::applicationName());
    EXPECT_FALSE(call.appName.isEmpty());
    EXPECT_EQ(call.icon, "example.calvora.Calvora");
    EXPECT_EQ(call.hints.value("desktop-entry").toString(), "example.calvora.Calvora");
    EXPECT_EQ(call.hints.value("category").toString(), "x-calvora.result");

    // The icon's own pixels, which show where no icon theme has it (the build tree).
    ASSERT_TRUE(call.hints.contains("image-data"));
    // image-data follows the layout of the desktop notification spec: width, height, row stride,
    // alpha flag, bits per sample, channels, then the pixel bytes.
    const QDBusArgument image = call.hints.value("image-data").value<QDBusArgument>();
    int width = 0, height = 0, stride = 0, bits = 0, channels = 0;
    bool alpha = true;
    QByteArray pixels;
    image.beginStructure();
    image >> width >> height >> stride >> alpha >> bits >> channels >> pixels;
    image.endStructure();
    EXPECT_EQ(width, 64);
    EXPECT_EQ(height, 64);
    // At 3 bytes per pixel without alpha, 64 pixels give a 192-byte row and 12288 bytes in all.
    EXPECT_EQ(stride, 64 * 3);
    EXPECT_FALSE(alpha);
    EXPECT_EQ(bits, 8);
    EXPECT_EQ(channels, 3);
    // 192 is a multiple of 4, so QImage pads no row and its buffer can be compared byte for byte
    // with the pixels sent.
    const QImage icon = QImage(":/icons/calvora.png").convertToFormat(QImage::Format_RGB888);
    ASSERT_EQ(icon.sizeInBytes(), 64 * 64 * 3);
    EXPECT_EQ(pixels, QByteArray(reinterpret_cast<const char*>(icon.constBits()),
                                 static_cast<int>(icon.sizeInBytes())));
}

}  // namespace
}  // namespace calvora
