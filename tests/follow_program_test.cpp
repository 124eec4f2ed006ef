// --team and --notify on the program itself: what it says on standard error, and that neither
// a plain start nor the first synchronisation sends a notification.
#include <gtest/gtest.h>

#include <QProcess>
#include <QTemporaryDir>

#include "tests/support/privatebus.h"
#include "tests/testdata.h"

namespace {

struct BoardRun {
    int exitCode = -1;
    QString err;
};

BoardRun runBoard(const QStringList& arguments, const QString& busAddress) {
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    const QTemporaryDir home;  // no configuration or cache of the user's
    env.insert("XDG_CACHE_HOME", home.filePath("cache"));
    env.insert("XDG_CONFIG_HOME", home.filePath("config"));
    env.insert("DBUS_SESSION_BUS_ADDRESS", busAddress);
    process.setProcessEnvironment(env);
    process.start(
        CALVORA_PROGRAM,
        QStringList{"--feed-server", CALVORA_SAMPLE_DIR, "--exit-after", "synced"} + arguments);
    EXPECT_TRUE(process.waitForFinished(30000));
    BoardRun run{process.exitCode(), QString::fromLocal8Bit(process.readAllStandardError())};
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains("feed_loaded=1")) << run.err.toStdString();
    return run;
}

// What the program itself says; Qt's own remarks on the offscreen platform are left aside.
QStringList saidLines(const QString& err) {
    QStringList lines;
    for (const QString& line : err.split('\n', Qt::SkipEmptyParts)) {
        if (line.startsWith("calvora")) lines << line;
    }
    return lines;
}

const QString kNoBus = "unix:path=/nonexistent/calvora-test-bus";

TEST(FollowProgram, ATeamMissingFromTheFeedIsSaidOnce) {
    const BoardRun run = runBoard({"--team", " Atlantis "}, kNoBus);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(saidLines(run.err),
              QStringList{"calvora: no team 'Atlantis' in the feed. Nothing is marked."});
    // A slip of the keys: the closest team of the feed is named.
    EXPECT_EQ(saidLines(runBoard({"--team", "Valdorria"}, kNoBus).err),
              QStringList{"calvora: no team 'Valdorria' in the feed; did you mean Valdoria? "
                          "Nothing is marked."});
    EXPECT_EQ(saidLines(runBoard({"--team", "Valdoria"}, kNoBus).err), QStringList());
}

TEST(FollowProgram, NotificationsWithoutABusOrAServiceAreOneLine) {
    const BoardRun noBus = runBoard({"--notify"}, kNoBus);
    EXPECT_EQ(noBus.exitCode, 0);
    ASSERT_EQ(saidLines(noBus.err).size(), 1) << noBus.err.toStdString();
    EXPECT_TRUE(saidLines(noBus.err)[0].startsWith(
        "calvora: results cannot be shown as desktop notifications: "));

    calvora::PrivateBus bus;
    if (bus.address().isEmpty()) GTEST_SKIP() << bus.missing().toStdString();
    QString why;
    if (!bus.record(why)) GTEST_SKIP() << why.toStdString();
    const BoardRun noService = runBoard({"--notify"}, bus.address());
    ASSERT_EQ(saidLines(noService.err).size(), 1) << noService.err.toStdString();
    EXPECT_TRUE(saidLines(noService.err)[0].startsWith(
        "calvora: results cannot be shown as desktop notifications: "))
        << noService.err.toStdString();
    // Neither this first synchronisation nor a plain start sends a notification.
    const BoardRun plain = runBoard({}, bus.address());
    EXPECT_EQ(saidLines(plain.err), QStringList());
    EXPECT_EQ(bus.calls(), QStringList());
}

}  // namespace
