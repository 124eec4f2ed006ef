// calvora --export-calendar, run as a user would, with no display: what it writes, where, and
// its exit codes and messages.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include "tests/support/httptestserver.h"
#include "tests/testdata.h"

namespace {

// Result of one run of the program: its exit code and everything it wrote to standard output and
// standard error.
struct ExportRun {
    int exitCode = -1;
    QByteArray out, err;
};

// `configuration`: the text of the user's calvora.ini; none is read otherwise.
ExportRun runExport(const QStringList& arguments, const QByteArray& configuration = {}) {
    // Runs the program once with the given arguments and waits for it to end.
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Nothing to show on: the export must not need it.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) env.remove(name);
    // Removed so a feed server set in the test machine's environment cannot reach the program.
    // Only the arguments choose the feed.
    env.remove("CALVORA_FEED_SERVER");
    const QTemporaryDir home;
    // The Calvora folder always exists under the temporary configuration home. The ini file is
    // written only when a configuration is given, so an empty argument means no file.
    QDir().mkpath(home.filePath("Calvora"));
    QFile ini(home.filePath("Calvora/calvora.ini"));
    if (!configuration.isEmpty() && ini.open(QIODevice::WriteOnly)) ini.write(configuration);
    ini.close();
    // Points the program's configuration lookup at the temporary home, away from the real user's
    // calvora.ini.
    env.insert("XDG_CONFIG_HOME", home.path());
    process.setProcessEnvironment(env);
    process.start(CALVORA_PROGRAM, arguments);
    // Waits up to 30 seconds. A hang is reported, and whatever was read so far is still returned.
    EXPECT_TRUE(process.waitForFinished(30000));
    ExportRun run{process.exitCode(), process.readAllStandardOutput(),
                  process.readAllStandardError()};
    // A crash fails the test, with the program's standard error attached for diagnosis.
    EXPECT_EQ(QProcess::NormalExit, process.exitStatus()) << run.err.toStdString();
    return run;
}

int countEvents(const QByteArray& ics) {
    // Counts event openings including the CRLF line ending, so only whole calendar lines match.
    return ics.count("BEGIN:VEVENT\r\n");
}

QByteArray readAll(const QString& path) {
    QFile file(path);
    // A file that cannot be opened reads as empty, which lets tests check that an export wrote
    // nothing.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(CalendarCommand, WritesTheSampleToAFileAndToStandardOutput) {
    const QTemporaryDir dir;
    const QString file = dir.filePath("tournament.ics");
    const ExportRun toFile =
        runExport({"--feed-server", CALVORA_SAMPLE_DIR, "--export-calendar", file});
    EXPECT_EQ(0, toFile.exitCode) << toFile.err.toStdString();
    EXPECT_TRUE(toFile.err.isEmpty()) << toFile.err.toStdString();
    // Writing to a file leaves standard output and standard error empty.
    EXPECT_TRUE(toFile.out.isEmpty());
    const QByteArray written = readAll(file);
    EXPECT_TRUE(written.startsWith("BEGIN:VCALENDAR\r\n"));
    EXPECT_EQ(64, countEvents(written));

    const ExportRun toOutput =
        runExport({"--feed-server", CALVORA_SAMPLE_DIR, "--export-calendar", "-"});
    EXPECT_EQ(0, toOutput.exitCode) << toOutput.err.toStdString();
    EXPECT_EQ(64, countEvents(toOutput.out));
    // No file literally named "-" may appear in the working directory.
    EXPECT_FALSE(QFile::exists("-"));
}

// Only DTSTAMP, the moment of the export, may differ between two exports of the same feed.
TEST(CalendarCommand, ExportingAgainChangesNothingButTheStamps) {
    const QTemporaryDir dir;
    const QString file = dir.filePath("tournament.ics");
    const QStringList arguments{"--feed-server", CALVORA_SAMPLE_DIR, "--export-calendar", file};
    ASSERT_EQ(0, runExport(arguments).exitCode);
    const QString first = QString::fromUtf8(readAll(file));
    // Sleeps one second so the second export's DTSTAMP, which is to the second, surely differs.
    QThread::sleep(1);
    ASSERT_EQ(0, runExport(arguments).exitCode);
    const QString second = QString::fromUtf8(readAll(file));
    const QRegularExpression stamp("DTSTAMP:[0-9TZ]+\r\n");
    // The two exports must differ, so the stamps really changed. Once every stamp line is removed,
    // they must be identical.
    EXPECT_NE(first, second);
    EXPECT_EQ(QString(first).remove(stamp), QString(second).remove(stamp));
}

TEST(CalendarCommand, LoadsAnHttpFeedAndKeepsOneTeam) {
    HttpTestServerThread server;
    ASSERT_TRUE(server.listening());
    const QString sample = QString::fromStdString(samplePath("calvoramatches.xml"));
    // The route is set on the server's own thread. The program asks for
    // /calvora/calvoramatches.xml under the server URL.
    server.run([&] { server.server()->serveFile("/calvora/calvoramatches.xml", sample); });
    const ExportRun run = runExport(
        {"--feed-server", server.url(""), "--export-calendar", "-", "--team", " valdoria "});
    EXPECT_EQ(0, run.exitCode) << run.err.toStdString();
    const int events = countEvents(run.out);
    EXPECT_GE(events, 3);  // its three group matches, and any knockout match it reached
    // Each event's SUMMARY names the team, so no match of another team slipped in.
    EXPECT_EQ(events,
              QString::fromUtf8(run.out).count(QRegularExpression("\r\nSUMMARY:[^\r]*Valdoria")));
    // The team as the feed names it.
    EXPECT_TRUE(run.out.contains("X-WR-CALNAME;VALUE=TEXT:Calvora: Valdoria\r\n"))
        << run.out.toStdString();

    // The short name the board prints finds the same team.
    const ExportRun shortName =
        runExport({"--feed-server", server.url(""), "--export-calendar", "-", "--team", "VAL"});
    EXPECT_EQ(0, shortName.exitCode) << shortName.err.toStdString();
    // Both stamps are the time of the export, which two runs may see a second apart.
    const QRegularExpression stamps("(DTSTAMP|LAST-MODIFIED):[0-9TZ]+\r\n");
    // Each event carries exactly two stamp lines, so 2 × events confirms the pattern caught them
    // all before removal.
    EXPECT_EQ(QString::fromUtf8(run.out).count(stamps), 2 * events);
    // With the stamps removed, the full name and the three-letter short name produce the same
    // calendar.
    EXPECT_EQ(QString::fromUtf8(run.out).remove(stamps),
              QString::fromUtf8(shortName.out).remove(stamps));
}

// A typo writes nothing, to the file or to standard output, and says what the feed has.
TEST(CalendarCommand, ATeamTheFeedLacksEndsWithOneAndNamesTheClosest) {
    const QTemporaryDir dir;
    const QString file = dir.filePath("valdoria.ics");
    // An existing export that a failed run must leave untouched.
    const QString kept = dir.filePath("kept.ics");
    QFile earlier(kept);
    ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
    earlier.write("an earlier export\n");
    earlier.close();
    const struct {
        const char* team;
        QString target;
        const char* line;
    } cases[] = {
        {"Valdorria", file, "calvora: no team 'Valdorria' in the feed; did you mean Valdoria?\n"},
        {"Valdorria", "-", "calvora: no team 'Valdorria' in the feed; did you mean Valdoria?\n"},
        {" atlantis ", kept, "calvora: no team 'atlantis' in the feed.\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.team);
        const ExportRun run = runExport(
            {"--feed-server", CALVORA_SAMPLE_DIR, "--export-calendar", c.target, "--team", c.team});
        // A missing team exits with 1, and standard error holds exactly that one line.
        EXPECT_EQ(1, run.exitCode);
        EXPECT_EQ(c.line, run.err.toStdString());
        EXPECT_TRUE(run.out.isEmpty()) << run.out.toStdString();
    }
    // The new file was never created, and the earlier export kept its bytes.
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_EQ("an earlier export\n", readAll(kept));
}

TEST(CalendarCommand, RemindsBeforeEachKickoffWhenAsked) {
    const QStringList arguments{"--feed-server", CALVORA_SAMPLE_DIR, "--export-calendar", "-"};
    const struct {
        QStringList options;
        QByteArray configuration;
        // Expected alarm trigger, a negative duration in minutes before kick-off.
        const char* trigger;  // null: no alarm
    } cases[] = {
        {{}, {}, nullptr},
        {{"--remind", "30"}, {}, "TRIGGER:-PT30M"},
        {{}, "[General]\nRemind=45\n", "TRIGGER:-PT45M"},
        {{"--remind", "10"}, "[General]\nRemind=45\n", "TRIGGER:-PT10M"},  // the option wins
    };
    for (const auto& c : cases) {
        SCOPED_TRACE((c.options.join(' ') + " " + c.configuration).toStdString());
        const ExportRun run = runExport(arguments + c.options, c.configuration);
        EXPECT_EQ(0, run.exitCode) << run.err.toStdString();
        EXPECT_EQ(64, countEvents(run.out));
        if (!c.trigger) {
            EXPECT_FALSE(run.out.contains("VALARM"));
            continue;
        }
        // All 64 events each carry one display alarm with that exact trigger.
        EXPECT_EQ(64, run.out.count(QByteArray("BEGIN:VALARM\r\nACTION:DISPLAY\r\n") + c.trigger +
                                    "\r\n"));
    }
    // An unreadable Remind value in the configuration is a usage error with exit code 2. The
    // message names the key, its value, the file as ~/.config/Calvora/calvora.ini and the allowed
    // range.
    const ExportRun bad = runExport(arguments, "[General]\nRemind=soon\n");
    EXPECT_EQ(2, bad.exitCode);
    EXPECT_EQ(
        "calvora: Remind=soon in ~/.config/Calvora/calvora.ini is not whole minutes from 0 "
        "to 10080.\n",
        bad.err.toStdString());
    EXPECT_TRUE(bad.out.isEmpty());
}

TEST(CalendarCommand, NamesTheMatchesItLeavesOut) {
    const QTemporaryDir dir;
    QDir().mkpath(dir.filePath("calvora"));
    QFile feed(dir.filePath("calvora/calvoramatches.xml"));
    ASSERT_TRUE(feed.open(QIODevice::WriteOnly));
    feed.write(
        "<matches>"
        "<match><number>1</number><venue>V</venue><date>11-06-2027</date><time>14.00</time>"
        "<team1>A</team1><team2>B</team2><team1score>NA</team1score><team2score>NA</team2score>"
        "<matchnotes/></match>"
        "<match><number>2</number><venue>V</venue><date>31-06-2027</date><time>14.00</time>"
        "<team1>C</team1><team2>D</team2><team1score>NA</team1score><team2score>NA</team2score>"
        "<matchnotes/></match>"
        "</matches>");
    feed.close();
    const ExportRun run = runExport({"--feed-server", dir.path(), "--export-calendar", "-"});
    // Dropping a bad match is no failure. The export still exits with 0, holds one event, and
    // names the dropped match in one stderr line.
    EXPECT_EQ(0, run.exitCode);
    EXPECT_EQ(1, countEvents(run.out));
    EXPECT_EQ(
        "calvora: match 2 left out of the calendar: the kick-off date \"31-06-2027\" and time "
        "\"14.00\" are not a day and a time of day.\n",
        run.err.toStdString());
}

TEST(CalendarCommand, EndsWithOneWhenTheFeedOrTheFileFails) {
    HttpTestServerThread server;
    ASSERT_TRUE(server.listening());
    server.run([&] {
        // Every request for the feed gets a 404 with a short body.
        HttpTestServer::Route missing;
        missing.status = 404;
        missing.body = "not here";
        server.server()->route("/calvora/calvoramatches.xml", missing);
    });
    const QTemporaryDir dir;
    const QString file = dir.filePath("tournament.ics");
    const ExportRun notFound =
        runExport({"--feed-server", server.url(""), "--export-calendar", file});
    EXPECT_EQ(1, notFound.exitCode);
    // The message names the full feed URL. What follows the colon is not fixed, but the whole
    // message stays on one line.
    EXPECT_TRUE(notFound.err.startsWith("calvora: the matches feed " + server.url("").toUtf8() +
                                        "/calvora/calvoramatches.xml could not be loaded: "))
        << notFound.err.toStdString();
    EXPECT_EQ(1, notFound.err.count('\n'));
    EXPECT_FALSE(QFile::exists(file));

    const ExportRun noFolder =
        runExport({"--feed-server", dir.filePath("nothing"), "--export-calendar", file});
    // A feed directory that does not exist is a command-line error, exit 2, rather than a load
    // failure, exit 1.
    EXPECT_EQ(2, noFolder.exitCode);  // a feed server that is not there is a bad command line

    // A file cannot be made under a file.
    QFile plain(dir.filePath("plain"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    const ExportRun unwritable = runExport(
        {"--feed-server", CALVORA_SAMPLE_DIR, "--export-calendar", dir.filePath("plain/x.ics")});
    EXPECT_EQ(1, unwritable.exitCode);
    EXPECT_TRUE(unwritable.err.startsWith("calvora: the calendar could not be written to " +
                                          dir.filePath("plain/x.ics").toUtf8() + ": "))
        << unwritable.err.toStdString();
    EXPECT_EQ(1, unwritable.err.count('\n'));

    // /dev/full takes no bytes: every write fails as if the disk were full. The check runs only
    // where that device exists.
    if (QFile::exists("/dev/full")) {
        QProcess process;
        // Started directly rather than through runExport, so the program's standard output can be
        // that device.
        process.setStandardOutputFile("/dev/full");
        process.start(CALVORA_PROGRAM,
                      {"--feed-server", CALVORA_SAMPLE_DIR, "--export-calendar", "-"});
        ASSERT_TRUE(process.waitForFinished(30000));
        EXPECT_EQ(1, process.exitCode());
        EXPECT_EQ("calvora: the calendar could not be written to standard output.\n",
                  process.readAllStandardError().toStdString());
    }
}

// A well-formed page in the feed's place (a server in maintenance), or a matches list without a
// match, is no feed: the export says so in one line and writes nothing, neither to a file nor
// over an earlier export, nor to standard output.
TEST(CalendarCommand, RefusesWhatIsNotTheFeed) {
    HttpTestServerThread server;
    ASSERT_TRUE(server.listening());
    const struct {
        const char* what;
        QByteArray body, contentType;
        const char* reason;
    } cases[] = {
        {"XHTML maintenance page",
         "<?xml version=\"1.0\"?><html xmlns=\"http://www.w3.org/1999/xhtml\"><head><title>Back "
         "soon</title></head><body><p>Maintenance</p></body></html>",
         "application/xhtml+xml",
         "the answer is not the feed: a document <html> (application/xhtml+xml) without a "
         "<matches> element.\n"},
        {"empty matches list", "<tournament><matches/></tournament>", "text/xml",
         "the feed lists no match: its <matches> element holds no <match> element.\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        server.run([&] {
            HttpTestServer::Route page;
            page.body = c.body;
            // Each case serves its own body with its own Content-Type. The expected reason quotes
            // the type back.
            page.headers.append({"Content-Type", c.contentType});
            server.server()->route("/calvora/calvoramatches.xml", page);
        });
        const QByteArray said = "calvora: the matches feed " + server.url("").toUtf8() +
                                "/calvora/calvoramatches.xml could not be loaded: " + c.reason;
        const QTemporaryDir dir;
        const QString file = dir.filePath("tournament.ics");
        // First run: no earlier file, so none may be created.
        const ExportRun fresh =
            runExport({"--feed-server", server.url(""), "--export-calendar", file});
        EXPECT_EQ(1, fresh.exitCode);
        EXPECT_EQ(said.toStdString(), fresh.err.toStdString());
        EXPECT_FALSE(QFile::exists(file));

        QFile earlier(file);
        ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
        // Second run: a minimal earlier calendar that the refused feed must not overwrite.
        earlier.write("BEGIN:VCALENDAR\r\nEND:VCALENDAR\r\n");
        earlier.close();
        const ExportRun over =
            runExport({"--feed-server", server.url(""), "--export-calendar", file});
        EXPECT_EQ(1, over.exitCode);
        EXPECT_EQ(said.toStdString(), over.err.toStdString());
        EXPECT_EQ("BEGIN:VCALENDAR\r\nEND:VCALENDAR\r\n", readAll(file));
        // Hidden files are listed too, so a temporary file left behind by the failed write would
        // show up here.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
                  QStringList{"tournament.ics"});

        // Third run: the refusal must also keep standard output empty.
        const ExportRun toOutput =
            runExport({"--feed-server", server.url(""), "--export-calendar", "-"});
        EXPECT_EQ(1, toOutput.exitCode);
        EXPECT_TRUE(toOutput.out.isEmpty()) << toOutput.out.toStdString();
    }
}

TEST(CalendarCommand, EndsWithTwoForABadCommandLine) {
    const struct {
        QStringList arguments;
        const char* message;
    } cases[] = {
        {{"--export-calendar"}, "calvora: Missing value after '--export-calendar'."},
        {{"--export-calendar", ""}, "calvora: --export-calendar needs a file name"},
        {{"--export-calendar", "-", "--notify"},
         "calvora: --notify goes only with the board, not with --export-calendar."},
        {{"--export-calendar", "-", "--team", "  "}, "calvora: --team needs the name of a team."},
        {{"--export-calendar", "-", "--team"}, "calvora: Missing value after '--team'."},
        {{"--export-calendar", "-", "extra"}, "calvora: Unexpected argument 'extra'."},
        {{"--export-calendar", "-", "--remind"}, "calvora: Missing value after '--remind'."},
        {{"--export-calendar", "-", "--remind", "soon"},
         "calvora: --remind takes whole minutes from 0 to 10080, not 'soon'."},
        {{"--export-calendar", "-", "--remind", "-5"},
         "calvora: --remind takes whole minutes from 0 to 10080, not '-5'."},
        {{"--export-calendar", "-", "--remind", "10081"},
         "calvora: --remind takes whole minutes from 0 to 10080, not '10081'."},
        {{"--export-calendar", "-", "--remind", "2.5"},
         "calvora: --remind takes whole minutes from 0 to 10080, not '2.5'."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        // Every case gets a valid feed server, so only its own arguments can cause the error.
        QStringList arguments{"--feed-server", CALVORA_SAMPLE_DIR};
        arguments += c.arguments;
        const ExportRun run = runExport(arguments);
        EXPECT_EQ(2, run.exitCode);
        // Only the start of the message is fixed. Exit code 2, a single stderr line and empty
        // standard output hold for each bad command line.
        EXPECT_TRUE(run.err.startsWith(c.message)) << run.err.toStdString();
        EXPECT_EQ(1, run.err.count('\n'));
        EXPECT_TRUE(run.out.isEmpty());
    }
}

}  // namespace
