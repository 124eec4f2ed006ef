// The program itself, started as a user would: over HTTP it loads its network module from
// beside itself or from ../lib/calvora, and says clearly when the module is missing.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "tests/support/httptestserver.h"
#include "tests/testdata.h"

namespace {

struct ProgramRun {
    QString output;
    bool loaded() const { return output.contains("feed_loaded=1"); }
};

ProgramRun runProgram(const QString& program, const QString& feedServer) {
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    const QTemporaryDir cache;  // not the user's own
    env.insert("XDG_CACHE_HOME", cache.path());
    process.setProcessEnvironment(env);
    process.start(program, {"--feed-server", feedServer, "--exit-after", "synced"});
    EXPECT_TRUE(process.waitForFinished(30000));
    const QString output = QString::fromLocal8Bit(process.readAllStandardError());
    // Under the sanitizers a report ends the program with another exit code.
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit) << output.toStdString();
    EXPECT_EQ(process.exitCode(), 0) << output.toStdString();
    return {output};
}

// A copy of the program with the module at `moduleDir` (relative to the program's folder).
QString placed(const QTemporaryDir& dir, const QString& moduleDir) {
    const QString bin = dir.filePath("bin");
    QDir().mkpath(bin);
    EXPECT_TRUE(QFile::copy(CALVORA_PROGRAM, bin + "/calvora"));
    if (!moduleDir.isNull()) {
        QDir().mkpath(bin + "/" + moduleDir);
        EXPECT_TRUE(
            QFile::copy(CALVORA_HTTP_MODULE, bin + "/" + moduleDir + "/libcalvora_http.so"));
    }
    return bin + "/calvora";
}

TEST(Program, LoadsItsHttpModuleWhereItIsInstalled) {
    HttpTestServerThread server;
    ASSERT_TRUE(server.listening());
    const QString sample = QString::fromStdString(samplePath("calvoramatches.xml"));
    server.run([&] { server.server()->serveFile("/calvora/calvoramatches.xml", sample); });
    const QString address = server.url("");

    EXPECT_TRUE(runProgram(CALVORA_PROGRAM, address).loaded());  // the build tree
    const struct {
        const char* what;
        QString moduleDir;  // null: no module at all
        bool loads;
    } cases[] = {
        {"installed layout", "../lib/calvora", true},
        {"beside the program", ".", true},
        {"no module", QString(), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        const ProgramRun run = runProgram(placed(dir, c.moduleDir), address);
        EXPECT_EQ(run.loaded(), c.loads) << run.output.toStdString();
        if (!c.loads) {
            EXPECT_TRUE(run.output.contains("calvora.feed: " + address +
                                            "/calvora/calvoramatches.xml: the program's HTTP "
                                            "module (libcalvora_http.so) is missing"))
                << run.output.toStdString();
        }
    }
    // A folder of feeds needs no module.
    QTemporaryDir dir;
    EXPECT_TRUE(runProgram(placed(dir, QString()), CALVORA_SAMPLE_DIR).loaded());
}

// Without a display the program says so in one line and ends with 1, not with Qt's abort; Qt's
// own options beside its own are taken; --demo finds the demo tournament beside the program.
TEST(Program, StartsAsADesktopStartsIt) {
    const auto run = [](const QStringList& arguments, const QMap<QString, QString>& environment) {
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove("WAYLAND_DISPLAY");
        env.remove("QT_QPA_PLATFORM");
        const QTemporaryDir cache;
        env.insert("XDG_CACHE_HOME", cache.path());
        for (auto it = environment.begin(); it != environment.end(); ++it) {
            env.insert(it.key(), it.value());
        }
        process.setProcessEnvironment(env);
        process.start(CALVORA_PROGRAM, arguments);
        EXPECT_TRUE(process.waitForFinished(30000));
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        return std::make_pair(process.exitCode(),
                              QString::fromLocal8Bit(process.readAllStandardError()));
    };
    const auto [noDisplay, said] = run({}, {{"DISPLAY", ":4321"}});
    EXPECT_EQ(noDisplay, 1);
    EXPECT_EQ(said, "calvora: cannot open display :4321\n");
    const auto [noneSet, saidNone] = run({}, {{"DISPLAY", ""}});
    EXPECT_EQ(noneSet, 1);
    EXPECT_EQ(saidNone, "calvora: cannot open display (none is set)\n");
    // A platform that cannot be loaded is named as such, the display being fine or not.
    for (const QString& display : {QStringLiteral(":4321"), QString()}) {
        const auto [bogus, saidBogus] = run({"-platform", "bogus"}, {{"DISPLAY", display}});
        EXPECT_EQ(bogus, 1);
        EXPECT_TRUE(saidBogus.startsWith(
            "calvora: the Qt platform 'bogus' could not be loaded; available: xcb, "))
            << saidBogus.toStdString();
        EXPECT_TRUE(saidBogus.contains(", offscreen")) << saidBogus.toStdString();
        EXPECT_EQ(saidBogus.count('\n'), 1) << saidBogus.toStdString();
    }

    const auto [demo, saidDemo] =
        run({"-platform", "offscreen", "-reverse", "--demo", "--exit-after", "synced"}, {});
    EXPECT_EQ(demo, 0) << saidDemo.toStdString();
    EXPECT_TRUE(saidDemo.contains("feed_loaded=1")) << saidDemo.toStdString();
}

}  // namespace
