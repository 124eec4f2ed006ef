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

}  // namespace
