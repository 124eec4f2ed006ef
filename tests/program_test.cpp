// The program itself, started as a user would: over HTTP it loads its network module from its
// install's libdir when installed, from beside itself otherwise, and says clearly when the
// module is missing.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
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
    const QTemporaryDir cache, data;  // not the user's own
    env.insert("XDG_CACHE_HOME", cache.path());
    env.insert("XDG_DATA_HOME", data.path());  // where an installed program writes
    process.setProcessEnvironment(env);
    process.start(program, {"--feed-server", feedServer, "--exit-after", "synced"});
    EXPECT_TRUE(process.waitForFinished(30000));
    const QString output = QString::fromLocal8Bit(process.readAllStandardError());
    // Under the sanitizers a report ends the program with another exit code.
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit) << output.toStdString();
    EXPECT_EQ(process.exitCode(), 0) << output.toStdString();
    return {output};
}

// A copy of the program in a folder named as the install's bindir, with the module at
// `moduleDir` (relative to the program's folder) and, when `libdir`, the install's libdir beside.
QString placed(const QTemporaryDir& dir, const QString& moduleDir, bool libdir = false) {
    const QString bin = dir.filePath(CALVORA_INSTALL_BINDIR);
    QDir().mkpath(bin);
    if (libdir) QDir().mkpath(dir.filePath(CALVORA_INSTALL_LIBDIR));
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
    const QString missing = "the program's HTTP module (libcalvora_http.so) is missing";
    const struct {
        const char* what;
        QString moduleDir;  // null: no module at all
        bool libdir;        // the install's libdir beside the program's folder
        bool damaged;       // a file that is no plugin in the module's place
        QString says;       // empty: the feed loads
    } cases[] = {
        {"installed layout", CALVORA_MODULES_FROM_PROGRAM, true, false, {}},
        {"beside the program, not installed", ".", false, false, {}},
        // An installed program looks in its libdir only.
        {"beside an installed program", ".", true, false, missing},
        {"no module", QString(), false, false, missing},
        {"a damaged module", ".", false, true, "the program's HTTP module cannot be loaded: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        const QString program = placed(dir, c.moduleDir, c.libdir);
        if (c.damaged) {
            QFile module(QFileInfo(program).path() + "/" + c.moduleDir + "/libcalvora_http.so");
            ASSERT_TRUE(module.open(QIODevice::WriteOnly | QIODevice::Truncate));
            module.write("not a plugin");
        }
        const ProgramRun run = runProgram(program, address);
        EXPECT_EQ(run.loaded(), c.says.isEmpty()) << run.output.toStdString();
        if (!c.says.isEmpty()) {
            EXPECT_TRUE(run.output.contains("calvora.feed: " + address +
                                            "/calvora/calvoramatches.xml: " + c.says))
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
        run({"-platform", "offscreen", "-reverse", "--style=fusion", "--demo", "--exit-after",
             "synced"},
            {});
    EXPECT_EQ(demo, 0) << saidDemo.toStdString();
    EXPECT_TRUE(saidDemo.contains("feed_loaded=1")) << saidDemo.toStdString();

    // What Qt does not take is the program's to refuse, with or without a window; where no window
    // is made, Qt's window options are not taken either.
    const struct {
        QStringList arguments;
        const char* said;
    } refused[] = {
        {{"-platform", "offscreen", "--nam", "x", "--demo"},
         "calvora: Unknown option 'nam'. Try 'calvora --help'.\n"},
        {{"--export-calendar", "-", "--name", "Valdoria", "--demo"},
         "calvora: Unknown option 'name'. Try 'calvora --help'.\n"},
        {{"--export-calendar", "-", "--demo", "-platform", "offscreen"},
         "calvora: Unknown option 'platform'. Try 'calvora --help'.\n"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        const auto [code, said] = run(c.arguments, {});
        EXPECT_EQ(code, 2);
        // Qt may remark on the offscreen platform first; the program's line is the last.
        EXPECT_TRUE(said.endsWith(c.said)) << said.toStdString();
    }
    const auto [help, saidHelp] = run({"--help"}, {{"DISPLAY", ""}});
    EXPECT_EQ(help, 0) << saidHelp.toStdString();
}

}  // namespace
