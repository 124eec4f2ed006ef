// calvora-publish run as a user runs it on a feed folder, and the viewer run on what it wrote.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include "tests/support/httptestserver.h"
#include "tests/testdata.h"

namespace {

// One finished run: its exit code and everything it wrote to standard output and standard error,
// each decoded as UTF-8.
struct ProcessRun {
    int exitCode = -1;
    QString out, err;
};

// Starts the program with the given environment (by default this test's own), waits up to 60
// seconds for it to end, and only then reads both streams, so nothing is read while it still runs.
ProcessRun runProcess(const QString& program, const QStringList& arguments,
                      const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment()) {
    QProcess process;
    process.setProcessEnvironment(env);
    process.start(program, arguments);
    EXPECT_TRUE(process.waitForFinished(60000));
    // QProcess keeps the process's output buffered, so reading after waitForFinished returns all
    // of it.
    ProcessRun r{process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
                 QString::fromUtf8(process.readAllStandardError())};
    // A crash gives CrashExit, and then the exit code means nothing; the error text is attached so
    // the failure shows what the program said before it ended.
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit) << r.err.toStdString();
    return r;
}

// Runs calvora-publish with the test's environment unchanged; every check on it goes through the
// returned exit code and streams.
ProcessRun publish(const QStringList& arguments) {
    return runProcess(CALVORA_PUBLISH, arguments);
}

// Gives an empty array when the file cannot be opened, so a missing feed compares as changed
// content instead of stopping the test here.
QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A copy of the demo tournament to publish into.
struct FeedFolder {
    // Holds a "calvora" subfolder with the two sample feeds, the FOLDER/calvora layout the tool's
    // FOLDER argument points at.
    QTemporaryDir dir;
    FeedFolder() {
        QDir().mkpath(dir.filePath("calvora"));
        for (const char* feed : {"calvoramatches.xml", "calvorateams.xml"}) {
            EXPECT_TRUE(QFile::copy(QString::fromStdString(samplePath(feed)), feed_(feed)));
            // Owner read-write so the tool can rewrite the copies, and read for others as a web
            // server's folder needs; TheViewerShowsWhatItWrote checks that the read bit for others
            // survives publishing.
            QFile::setPermissions(feed_(feed), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                   QFileDevice::ReadOther);
        }
    }
    QString path() const { return dir.path(); }
    QString feed_(const char* name) const { return dir.filePath(QString("calvora/") + name); }
    QString matches() const { return feed_("calvoramatches.xml"); }
    QString teams() const { return feed_("calvorateams.xml"); }
};

// Every refusal: exit 2, one line saying why, and neither file changed by a byte, nor its date.
TEST(PublishProgram, BadUseChangesNothing) {
    FeedFolder folder;
    const QString f = folder.path();
    // Contents and modification times are taken once, before any refusal, so every case is
    // compared against the untouched feeds.
    const QByteArray matches = readAll(folder.matches()), teams = readAll(folder.teams());
    const QDateTime matchesDate = QFileInfo(folder.matches()).lastModified();
    const QDateTime teamsDate = QFileInfo(folder.teams()).lastModified();
    // A folder with the matches feed but no teams feed, so the standings command fails on the
    // missing teams file.
    QTemporaryDir noTeams;
    QDir().mkpath(noTeams.filePath("calvora"));
    QFile::copy(folder.matches(), noTeams.filePath("calvora/calvoramatches.xml"));
    const struct {
        QStringList arguments;
        const char* line;
    } cases[] = {
        {{}, "no command (--help shows the usage)"},
        {{"publish", f}, "unknown command publish (--help shows the usage)"},
        {{"result", f, "41"}, "result takes FOLDER MATCH G1-G2 (--help shows the usage)"},
        {{"check"}, "check takes FOLDER (--help shows the usage)"},
        {{"result", f, "41", "2-1", "--bogus"}, "unknown option --bogus (--help shows the usage)"},
        {{"result", f, "41", "2-1", "--notes"}, "--notes needs a value"},
        {{"clear", f, "41", "--winner", "Corvand"}, "--winner is for the result command only"},
        {{"result", f, "forty", "2-1"}, "the match \"forty\" is not a number"},
        {{"result", f, "41", "2:1"},
         "the score \"2:1\" is not two whole numbers from 0 up, as G1-G2 (2-1)"},
        {{"result", f, "41", "-1-0"}, "unknown option -1-0 (--help shows the usage)"},
        {{"result", f, "41", "1-x"},
         "the score \"1-x\" is not two whole numbers from 0 up, as G1-G2 (2-1)"},
        {{"result", f, "65", "1-0"}, "match 65: no such match in the matches feed"},
        {{"clear", f, "0"}, "match 0: no such match in the matches feed"},
        {{"result", f, "49", "1-1"},
         "match 49: a level knockout score needs --winner \"Valdoria\" or \"Serevan\""},
        {{"result", f, "49", "1-1", "--winner", "Marovia"},
         "match 49: --winner \"Marovia\" is neither \"Valdoria\" nor \"Serevan\""},
        {{"result", f, "41", "1-1", "--winner", "Zephyria"},
         "match 41: a group match has no winner: a level score is a draw"},
        {{"result", f, "57", "1-0"}, "match 57: its teams are not decided yet (W49 v W50)"},
        {{"standings", f + "/missing"}, "/missing/calvora: no such folder"},
        {{"standings", noTeams.path()}, "/calvora/calvorateams.xml: No such file or directory"},
    };
    // The feed checks run after each case, not just at the end, so the case that changed a file is
    // the one that fails.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        const ProcessRun r = publish(c.arguments);
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_TRUE(r.err.startsWith("calvora-publish: ")) << r.err.toStdString();
        EXPECT_TRUE(r.err.endsWith(QString(c.line) + "\n")) << r.err.toStdString();
        // Exactly one line: the prefix, the reason and nothing more.
        EXPECT_EQ(r.err.count('\n'), 1) << r.err.toStdString();
        EXPECT_TRUE(r.out.isEmpty());
        EXPECT_EQ(readAll(folder.matches()), matches);
        EXPECT_EQ(readAll(folder.teams()), teams);
        EXPECT_EQ(QFileInfo(folder.matches()).lastModified(), matchesDate);
        EXPECT_EQ(QFileInfo(folder.teams()).lastModified(), teamsDate);
    }
    // Still exactly two files, hidden ones counted, so no refused run left a temporary or extra
    // file in the feed folder.
    EXPECT_EQ(QDir(f + "/calvora").entryList(QDir::Files | QDir::Hidden).size(), 2);
}

TEST(PublishProgram, HelpAndVersion) {
    const ProcessRun help = publish({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.out.startsWith("Usage:\n  calvora-publish result FOLDER MATCH G1-G2"));
    const ProcessRun version = publish({"--version"});
    EXPECT_EQ(version.exitCode, 0);
    // The version line is the tool's name and the build's CALVORA_VERSION, with nothing else on
    // standard output.
    EXPECT_EQ(version.out, "calvora-publish " CALVORA_VERSION "\n");
}

// The viewer, copied to a folder of its own so that its page file lands there, on a feed server.
struct Viewer {
    // dir holds the program copy and the out.html it writes; cache is handed to it as
    // XDG_CACHE_HOME so the user's own cache is not used.
    QTemporaryDir dir, cache;
    QString program;
    Viewer() {
        program = dir.filePath("calvora");
        EXPECT_TRUE(QFile::copy(CALVORA_PROGRAM, program));
        // Beside the program, where a copy that is not installed finds it.
        EXPECT_TRUE(QFile::copy(CALVORA_HTTP_MODULE, dir.filePath("libcalvora_http.so")));
    }
    // The offscreen platform lets it run without a display; exitAfter names the stage at which it
    // ends, "synced" or "points" below.
    ProcessRun start(const QString& feedServer, const char* exitAfter) const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("XDG_CACHE_HOME", cache.path());
        return runProcess(program, {"--feed-server", feedServer, "--exit-after", exitAfter}, env);
    }
    // Empty when out.html was never written, which the page checks then report as a missing table.
    QString page() const { return QString::fromUtf8(readAll(dir.filePath("out.html"))); }
};

// Builds one table row as the page writes it; values split on single spaces, so row("Gorrund", "3
// 1") gives "<tr><td>Gorrund</td><td>3</td><td>1</td></tr>".
QString row(const char* team, const char* values) {
    QString cells = QString("<tr><td>") + team;
    for (const QString& v : QString(values).split(' ')) cells += "</td><td>" + v;
    return cells + "</td></tr>";
}

// The demo tournament's groups E and F played out (with match 12 corrected), and the first
// knockout match of the bracket those groups fill decided on penalties; then the viewer, over
// HTTP, fills its board from what the tool wrote and shows the standings it computed.
TEST(PublishProgram, TheViewerShowsWhatItWrote) {
    FeedFolder folder;
    const QString f = folder.path();
    // The steps run in this order against the files the previous step left; match 53 is a knockout
    // match, so its 1-1 needs --winner.
    const QList<QStringList> steps = {
        {"result", f, "43", "0-0"},
        {"result", f, "44", "1-1", "--notes", "Level & lively"},
        {"result", f, "12", "1-0"},  // was 1-1
        {"result", f, "41", "1-0"},
        {"result", f, "42", "0-2"},
        {"result", f, "53", "1-1", "--winner", "Corvand"},
    };
    for (const QStringList& step : steps) {
        const ProcessRun r = publish(step);
        // ASSERT stops at the first failing step, because each later step works on what the
        // earlier ones wrote.
        ASSERT_EQ(r.exitCode, 0) << step.join(' ').toStdString() << ": " << r.err.toStdString();
    }
    const QString matches = QString::fromUtf8(readAll(folder.matches()));
    // Match 53 is stored with its level score and the named winner.
    EXPECT_TRUE(
        matches.contains("<team1>Halvessia</team1>\n      <team2>Corvand</team2>\n"
                         "      <team1score>1</team1score>\n"
                         "      <team2score>1</team2score>\n"
                         "      <winner>Corvand</winner>\n"));
    EXPECT_TRUE(matches.contains("<team1>Rhunmoor</team1>\n      <team2>Gorrund</team2>"));  // 55
    EXPECT_TRUE(matches.contains("<team1>Corvand</team1>\n      <team2>W54</team2>"));       // 58
    // The notes' ampersand is written escaped, so the XML stays well formed.
    EXPECT_TRUE(matches.contains("<matchnotes>Level &amp; lively</matchnotes>"));
    // The web server still reads what it served.
    EXPECT_TRUE(QFileInfo(folder.matches()).permissions() & QFileDevice::ReadOther);

    // check reports nothing on standard output and ends with 0 for the published feeds.
    const ProcessRun check = publish({"check", f});
    // Groups A to D were complete in the demo before; their knockout slots are filled now too.
    EXPECT_EQ(check.exitCode, 0) << check.out.toStdString();
    EXPECT_TRUE(check.out.isEmpty()) << check.out.toStdString();

    // Serves both feeds straight from the files the tool rewrote, so the viewer reads exactly what
    // was published.
    HttpTestServerThread server;
    ASSERT_TRUE(server.listening());
    server.run([&] {
        server.server()->serveFile("/calvora/calvoramatches.xml", folder.matches());
        server.server()->serveFile("/calvora/calvorateams.xml", folder.teams());
    });
    Viewer viewer;
    const ProcessRun synced = viewer.start(server.url(""), "synced");
    EXPECT_EQ(synced.exitCode, 0) << synced.err.toStdString();
    EXPECT_TRUE(synced.err.contains("feed_loaded=1")) << synced.err.toStdString();
    EXPECT_FALSE(synced.err.contains("the board stopped")) << synced.err.toStdString();

    // A second run of the same viewer, ending once the standings are built and out.html is
    // written.
    const ProcessRun points = viewer.start(server.url(""), "points");
    EXPECT_EQ(points.exitCode, 0) << points.err.toStdString();
    EXPECT_TRUE(points.err.contains("points_built=1")) << points.err.toStdString();
    // Worked out by hand from the results: in group F Rhunmoor and Corvand are level on points,
    // goal difference and goals, and Rhunmoor beat Corvand.
    const QString groupE = row("Halvessia", "3 2 1 0 6 2 7") + row("Gorrund", "3 1 1 1 4 2 4") +
                           row("Aurenne", "3 1 1 1 3 6 4") + row("Mistral Bay", "3 0 1 2 2 5 1");
    const QString groupF = row("Rhunmoor", "3 2 0 1 4 2 6") + row("Corvand", "3 2 0 1 4 2 6") +
                           row("Zephyria", "3 1 0 2 2 3 3") + row("Sable Reach", "3 1 0 2 1 4 3");
    const QString page = viewer.page();
    // Each group's header row must be followed directly by its four rows in this order, so the tie
    // broken by Rhunmoor's win over Corvand is checked as well.
    EXPECT_TRUE(page.contains("Group E</td></tr>" + groupE)) << page.toStdString();
    EXPECT_TRUE(page.contains("Group F</td></tr>" + groupF)) << page.toStdString();
}

}  // namespace
