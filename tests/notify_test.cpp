// Result notifications against a real notification service on a private bus that the test
// starts, with dbus-monitor recording each call: the exact summary and body of each, and no
// call where none is due.
#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>

#include "tests/feededit.h"
#include "tests/support/privatebus.h"
#include "tests/windowtestbase.h"

namespace calvora {
namespace {

const QString kEnDash = QString::fromUtf8("\xE2\x80\x93");

// The sample with the given matches played, each "number:score1:score2".
QByteArray played(const QStringList& results) {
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
    server.route(kMatchesFeedPath, answer("<html>down</html>", 500));
    EXPECT_FALSE(refreshed(*w));

    server.route(kMatchesFeedPath, answer(played({"41:3:2", "42:0:0"})));
    ASSERT_TRUE(refreshed(*w));
    const QStringList two{"Match 41: Sable Reach 3 " + kEnDash +
                              " 2 Zephyria|Harbourside Arena, "
                              "Port Kessel",
                          "Match 42: Corvand 0 " + kEnDash +
                              " 0 Rhunmoor|Parc des Tilleuls, "
                              "Beaumarais"};
    ASSERT_TRUE(QTest::qWaitFor([&] { return bus->calls().size() >= 2; }, 5000));
    EXPECT_EQ(bus->calls(), two);

    // Only the changed one of the two, then nothing for the same feed again.
    server.route(kMatchesFeedPath, answer(played({"41:3:3", "42:0:0"})));
    ASSERT_TRUE(refreshed(*w));
    EXPECT_TRUE(refreshed(*w));
    // A withdrawn result is no news.
    server.route(kMatchesFeedPath, answer(played({"41:3:3"})));
    ASSERT_TRUE(refreshed(*w));
    server.route(kMatchesFeedPath, answer(played({"41:3:3", "42:1:0"})));
    ASSERT_TRUE(refreshed(*w));
    ASSERT_TRUE(QTest::qWaitFor([&] { return bus->calls().size() >= 4; }, 5000));
    const QStringList four = two + QStringList{"Match 41: Sable Reach 3 " + kEnDash +
                                                   " 3 Zephyria|Harbourside Arena, Port Kessel",
                                               "Match 42: Corvand 1 " + kEnDash +
                                                   " 0 Rhunmoor|Parc des Tilleuls, Beaumarais"};
    EXPECT_EQ(bus->calls(), four);
    EXPECT_EQ(w->resultNotices()->sent(), 4);
}

TEST_F(NotifyTest, WithATeamOnlyItsMatches) {
    auto w = notifyingWindow(QStringLiteral("zephyria"));
    server.route(kMatchesFeedPath, answer(played({"41:1:2", "42:2:2"})));
    ASSERT_TRUE(refreshed(*w));
    // Match 42, which is not the team's, would have come after match 41.
    server.route(kMatchesFeedPath, answer(played({"41:1:4", "42:2:2"})));
    ASSERT_TRUE(refreshed(*w));
    ASSERT_TRUE(QTest::qWaitFor([&] { return bus->calls().size() >= 2; }, 5000));
    EXPECT_EQ(bus->calls(), (QStringList{"Match 41: Sable Reach 1 " + kEnDash +
                                             " 2 Zephyria|Harbourside Arena, Port "
                                             "Kessel",
                                         "Match 41: Sable Reach 1 " + kEnDash +
                                             " 4 Zephyria|Harbourside Arena, Port "
                                             "Kessel"}));
}

TEST(Notify, APlainBoardHasNoNotifications) {
    MainWindowSettings s;
    s.programDirectory = QDir::tempPath();
    s.logicalDpi = 96;
    FrmMain w(s);
    EXPECT_EQ(w.resultNotices(), nullptr);
}

}  // namespace
}  // namespace calvora
