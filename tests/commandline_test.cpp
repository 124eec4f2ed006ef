/*
 * Tests the command-line layer of the program. These tests cover picking the feed server by
 * precedence and reading a typed feed server as a web address or a local folder. They also cover
 * parsing an argument list into a CommandLine whose action is Run, Fail or Version, choosing the
 * team and the reminder, and turning Qt's start-up abort messages into one line. FeedServerSources
 * is built positionally from the environment value, the configured value, the built-in address and
 * the demo folder, and ParseCommandLine also takes a working folder for relative paths.
 */
#include "ui/main/commandline.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include "ui/main/startfailure.h"

namespace calvora {
namespace {

// The first given value wins, and an empty string counts as not given. So with an empty
// environment the configured "conf" is chosen ahead of the built-in value.
TEST(ChooseFeedServer, OptionThenEnvironmentThenConfigurationThenBuiltIn) {
    const std::optional<QString> none;
    const std::optional<QString> empty = QString();
    const struct {
        const char* what;
        std::optional<QString> option, environment, configured;
        const char* chosen;
    } cases[] = {
        {"all four", "opt", "env", "conf", "opt"},
        {"no option", none, "env", "conf", "env"},
        {"only the file", none, none, "conf", "conf"},
        {"nothing given", none, none, none, "built-in"},
        {"empty values count as not given", empty, empty, empty, "built-in"},
        {"empty environment", none, empty, "conf", "conf"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The fourth source, the demo folder, is left empty here because none of these cases uses
        // --demo.
        EXPECT_EQ(ChooseFeedServer(c.option, {c.environment, c.configured, "built-in", {}}),
                  c.chosen);
    }
}

// The second argument of ReadFeedServer is the folder that relative names resolve against. Here
// that is the temporary folder holding "feeds" and "feeds 100%".
TEST(ReadFeedServer, AsAUserTypesIt) {
    QTemporaryDir work;
    ASSERT_TRUE(QDir(work.path()).mkpath("feeds/calvora"));
    const QString feeds = QDir(work.path()).filePath("feeds");
    // A space and a percent sign in a folder name must survive into the file URL unchanged.
    ASSERT_TRUE(QDir(work.path()).mkpath("feeds 100%"));
    const QString odd = QDir(work.path()).filePath("feeds 100%");
    const struct {
        QString typed;
        QUrl read;  // empty: refused
    } cases[] = {
        {"http://feeds.example.net:8080", QUrl("http://feeds.example.net:8080")},
        {"https://feeds.example.net/", QUrl("https://feeds.example.net/")},
        {"HTTP://feeds.example.net", QUrl("HTTP://feeds.example.net")},
        {"feeds.example.net:8080", QUrl("http://feeds.example.net:8080")},
        {"127.0.0.1:8080", QUrl("http://127.0.0.1:8080")},
        {"[::1]:8080", QUrl("http://[::1]:8080")},
        {"feeds", QUrl::fromLocalFile(feeds)},
        {feeds, QUrl::fromLocalFile(feeds)},
        {"file://" + feeds, QUrl::fromLocalFile(feeds)},
        {"feeds 100%", QUrl::fromLocalFile(odd)},
        {"feeds.example.net", QUrl()},  // no folder of that name here
        {"absent-folder", QUrl()},
        {"ftp://feeds.example.net", QUrl()},
        {"http://", QUrl()},
        {"", QUrl()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        const auto read = ReadFeedServer(c.typed, work.path());
        // A refused value is compared as an empty QUrl, matching the empty read column in the
        // table.
        EXPECT_EQ(read ? *read : QUrl(), c.read);
        if (!read) {
            // Every refusal quotes the typed text between single quotes, so a user sees exactly
            // what was rejected.
            EXPECT_TRUE(read.error().contains("'" + c.typed + "'")) << read.error().toStdString();
        }
    }
}

// Each refusal must be one line beginning with "calvora: ". All of them except the feed-server
// refusal must also end with the --help hint.
TEST(ParseCommandLine, RefusesWithOneLineAndAHint) {
    const FeedServerSources sources{std::nullopt, std::nullopt, "http://127.0.0.1:8080", {}};
    const struct {
        QStringList arguments;
        const char* start;
    } cases[] = {
        {{"calvora", "--bogus"}, "calvora: Unknown option 'bogus'."},
        {{"calvora", "--feed-server"}, "calvora: Missing value after '--feed-server'."},
        {{"calvora", "extra"}, "calvora: Unexpected argument 'extra'."},
        {{"calvora", "--feed-server", "ftp://x"}, "calvora: feed server 'ftp://x' is neither"},
        {{"calvora", "--refresh", "soon"}, "calvora: --refresh takes whole minutes"},
        {{"calvora", "--refresh", "-1"}, "calvora: --refresh takes whole minutes"},
        {{"calvora", "--refresh", "1.5"}, "calvora: --refresh takes whole minutes"},
        {{"calvora", "--demo"}, "calvora: the demo tournament is not installed."},
        {{"calvora", "-x"}, "calvora: Unknown option 'x'."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        const CommandLine command = ParseCommandLine(c.arguments, sources, QDir::currentPath());
        EXPECT_EQ(command.action, CommandLine::Action::Fail);
        EXPECT_TRUE(command.message.startsWith(c.start)) << command.message.toStdString();
        EXPECT_FALSE(command.message.contains('\n'));
        // The feed-server case is the only row whose expected start contains "feed server", so
        // only that row skips the hint check.
        if (command.action == CommandLine::Action::Fail &&
            !QString(c.start).contains("feed server")) {
            EXPECT_TRUE(command.message.endsWith("Try 'calvora --help'."));
        }
    }
    // With no arguments and neither environment nor configuration set, the run falls back to the
    // built-in address in sources. The refresh value is then 0.
    const CommandLine run = ParseCommandLine({"calvora"}, sources, QDir::currentPath());
    EXPECT_EQ(run.action, CommandLine::Action::Run);
    EXPECT_EQ(run.feedServer, QUrl("http://127.0.0.1:8080"));
    EXPECT_EQ(run.refreshMinutes, 0);
    // "5" is accepted as whole minutes, unlike "soon", "-1" and "1.5" in the table above.
    EXPECT_EQ(ParseCommandLine({"calvora", "--refresh", "5"}, sources, QDir::currentPath())
                  .refreshMinutes,
              5);
    EXPECT_EQ(ParseCommandLine({"calvora", "--version"}, sources, QDir::currentPath()).action,
              CommandLine::Action::Version);
}

// By the time the program reads its command line, a window application has taken Qt's options
// out of it; whatever of them is left is an unknown option, as where no window is made.
TEST(ParseCommandLine, QtsOptionsLeftInTheCommandLineAreUnknown) {
    const FeedServerSources sources{std::nullopt, std::nullopt, "http://127.0.0.1:8080", {}};
    // Each list carries one Qt-style option: --name, -platform or --session=x. The first list also
    // has an otherwise accepted --export-calendar, and the Qt option must still make the parse
    // fail.
    for (const QStringList& arguments :
         {QStringList{"calvora", "--export-calendar", "-", "--name", "Valdoria"},
          QStringList{"calvora", "-platform", "wayland"}, QStringList{"calvora", "--session=x"}}) {
        SCOPED_TRACE(arguments.join(' ').toStdString());
        const CommandLine command = ParseCommandLine(arguments, sources, QDir::currentPath());
        EXPECT_EQ(command.action, CommandLine::Action::Fail);
        EXPECT_TRUE(command.message.startsWith("calvora: Unknown option '"))
            << command.message.toStdString();
    }
}

TEST(ParseCommandLine, DemoShowsTheBundledTournament) {
    // canonicalPath gives the resolved absolute folder, so it compares equal to the URL that
    // --demo produces from the same sources.
    const QString demo = QDir(QStringLiteral(CALVORA_SAMPLE_DIR)).canonicalPath();
    const FeedServerSources sources{std::nullopt, std::nullopt, "http://127.0.0.1:8080", demo};
    const CommandLine run = ParseCommandLine({"calvora", "--demo"}, sources, QDir::currentPath());
    EXPECT_EQ(run.action, CommandLine::Action::Run) << run.message.toStdString();
    EXPECT_EQ(run.feedServer, QUrl::fromLocalFile(demo));
    // --demo and --feed-server together fail with a fixed message, even though the demo folder is
    // a valid feed server on its own.
    const CommandLine both = ParseCommandLine({"calvora", "--demo", "--feed-server", demo}, sources,
                                              QDir::currentPath());
    EXPECT_EQ(both.action, CommandLine::Action::Fail);
    EXPECT_EQ(both.message,
              "calvora: --demo and --feed-server exclude each other. Try 'calvora --help'.");
}

TEST(ParseCommandLine, TeamAndNotifyGoWithTheBoard) {
    const FeedServerSources sources{std::nullopt, std::nullopt, "http://127.0.0.1:8080", {}};
    // Without --team or --notify the team is absent and notifications are off.
    const CommandLine plain = ParseCommandLine({"calvora"}, sources, QDir::currentPath());
    EXPECT_EQ(plain.team, std::nullopt);
    EXPECT_FALSE(plain.notify);
    const CommandLine following =
        ParseCommandLine({"calvora", "--team", "Valdoria", "--notify", "--refresh", "2"}, sources,
                         QDir::currentPath());
    EXPECT_EQ(following.action, CommandLine::Action::Run);
    EXPECT_EQ(following.team, QString("Valdoria"));
    EXPECT_TRUE(following.notify);
    // A team name of only whitespace is refused rather than kept as a blank team.
    const CommandLine blank =
        ParseCommandLine({"calvora", "--team", " "}, sources, QDir::currentPath());
    EXPECT_EQ(blank.action, CommandLine::Action::Fail);
    EXPECT_TRUE(blank.message.startsWith("calvora: --team needs the name of a team."));
}

// The option is preferred over the configuration. The chosen value is trimmed, and a value that is
// empty or blank after trimming counts as absent. So an empty option falls back to the configured
// "Marovia".
TEST(ChooseTeam, OptionThenConfigurationTrimmed) {
    const struct {
        std::optional<QString> option, configured, chosen;
    } cases[] = {
        {QString("Valdoria"), QString("Marovia"), QString("Valdoria")},
        {std::nullopt, QString("  Marovia "), QString("Marovia")},
        {QString(" valdoria\t"), std::nullopt, QString("valdoria")},
        {std::nullopt, std::nullopt, std::nullopt},
        {std::nullopt, QString(""), std::nullopt},
        {std::nullopt, QString("   "), std::nullopt},
        {QString(""), QString("Marovia"), QString("Marovia")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.option.value_or("-").toStdString() + " / " +
                     c.configured.value_or("-").toStdString());
        EXPECT_EQ(ChooseTeam(c.option, c.configured), c.chosen);
    }
}

}  // namespace
}  // namespace calvora

namespace calvora {
namespace {

// --remind accepts only plain decimal digits with a value from 0 to 10080, which is 7 * 24 * 60
// minutes, or one week. Leading zeros are allowed, so "007" is 7. Signs, spaces, fractions,
// suffixes and other digit scripts are refused.
TEST(ParseCommandLine, RemindTakesWholeMinutesUpToAWeek) {
    const FeedServerSources sources{std::nullopt, std::nullopt, "http://127.0.0.1:8080", {}};
    const struct {
        const char* typed;
        std::optional<int> minutes;  // none: refused
    } cases[] = {
        // valid
        {"30", 30},
        {"0", 0},
        {"007", 7},
        // bounds
        {"10080", 10080},
        {"10081", std::nullopt},
        {"99999", std::nullopt},
        {"4294967326", std::nullopt},  // would wrap to 30
        // malformed
        {"", std::nullopt},
        {"-1", std::nullopt},
        {"+5", std::nullopt},
        {" 5", std::nullopt},
        {"1.5", std::nullopt},
        {"30m", std::nullopt},
        {"٣", std::nullopt},  // a digit, but not one a user means here
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // Each value is tried alone and followed by --export-calendar -, so the range check must
        // hold whichever action the rest of the line selects.
        for (const QStringList& rest : {QStringList{}, QStringList{"--export-calendar", "-"}}) {
            const CommandLine command = ParseCommandLine(
                QStringList{"calvora", "--remind", c.typed} + rest, sources, QDir::currentPath());
            if (c.minutes) {
                EXPECT_NE(command.action, CommandLine::Action::Fail)
                    << command.message.toStdString();
                EXPECT_EQ(command.remindMinutes, c.minutes);
            } else {
                EXPECT_EQ(command.action, CommandLine::Action::Fail);
                // A refusal repeats the typed text verbatim inside the message, including the
                // empty string.
                EXPECT_EQ(command.message, QString("calvora: --remind takes whole minutes from 0 "
                                                   "to 10080, not '%1'. Try 'calvora --help'.")
                                               .arg(c.typed));
            }
        }
    }
    // Unlike --refresh, which defaults to 0, an absent --remind stays absent.
    EXPECT_EQ(ParseCommandLine({"calvora"}, sources, QDir::currentPath()).remindMinutes,
              std::nullopt);
}

// ChooseRemind prefers the option and otherwise parses the trimmed configured text with the same 0
// to 10080 range. An empty configured value counts as absent. A configured value that fails to
// parse is an error naming the setting and the file, but only when there is no option.
TEST(ChooseRemind, OptionThenConfiguration) {
    const struct {
        std::optional<int> option;
        std::optional<QString> configured;
        std::optional<int> chosen;
        bool refused;
    } cases[] = {
        {30, QString("45"), 30, false},
        {std::nullopt, QString("45"), 45, false},
        {std::nullopt, QString(" 45 "), 45, false},
        {std::nullopt, std::nullopt, std::nullopt, false},
        {std::nullopt, QString(""), std::nullopt, false},
        {0, std::nullopt, 0, false},
        {std::nullopt, QString("soon"), std::nullopt, true},
        {std::nullopt, QString("10081"), std::nullopt, true},
        {15, QString("soon"), 15, false},  // the option wins, a bad configuration unread
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.configured.value_or("-").toStdString());
        const auto chosen = ChooseRemind(c.option, c.configured);
        // refused is true exactly when ChooseRemind returns its error side.
        EXPECT_EQ(!chosen, c.refused);
        if (chosen) {
            EXPECT_EQ(*chosen, c.chosen);
        } else {
            EXPECT_EQ(chosen.error(),
                      QString("calvora: Remind=%1 in ~/.config/Calvora/calvora.ini is not whole "
                              "minutes from 0 to 10080.")
                          .arg(*c.configured));
        }
    }
}

// What Qt says on the way to its abort, as Qt 6 words it, and the one line the program ends with.
TEST(DescribeStartFailure, NamesTheDisplayOnlyWhereTheDisplayFailed) {
    const QString advice = QStringLiteral(
        "This application failed to start because no Qt platform plugin could be initialized. "
        "Reinstalling the application may fix this problem.\n\nAvailable platform plugins are: "
        "wayland-egl, minimal, offscreen, xcb, vnc, wayland.\n");
    const QString noWayland = QStringLiteral(
        "This application failed to start because no Qt platform plugin could be initialized. "
        "Reinstalling the application may fix this problem.\n\nAvailable platform plugins are: "
        "minimal, offscreen, xcb.\n");
    // x11 and wayland hold the display values the program would see. The failure cases show which
    // of the two is named.
    const struct {
        const char* what;
        QStringList said;
        QString x11, wayland, expected;
    } cases[] = {
        {"no such plugin",
         {QStringLiteral("Could not find the Qt platform plugin \"bogus\" in \"\""), advice},
         ":621",
         "wayland-0",
         "calvora: the Qt platform 'bogus' could not be loaded; available: xcb, wayland, "
         "offscreen, wayland-egl, minimal, vnc"},
        {"Wayland asked for where Qt's Wayland plugin is missing",
         {QStringLiteral("Could not find the Qt platform plugin \"wayland\" in \"\""), noWayland},
         ":0",
         "wayland-0",
         "calvora: the Qt platform 'wayland' could not be loaded; available: xcb, offscreen, "
         "minimal"},
        {"a plugin found that does not load",
         {QStringLiteral("Could not load the Qt platform plugin \"vnc\" in \"\" even though it was "
                         "found."),
          advice},
         ":0",
         "wayland-0",
         "calvora: the Qt platform 'vnc' could not be loaded; available: xcb, wayland, "
         "offscreen, wayland-egl, minimal, vnc"},
        {"no X server at the display",
         {QStringLiteral("could not connect to display :621"),
          QStringLiteral("Could not load the Qt platform plugin \"xcb\" in \"\" even though it was "
                         "found."),
          advice},
         ":621",
         "wayland-0",
         "calvora: cannot open display :621"},
        {"no display set",
         {QStringLiteral("could not connect to display "), advice},
         "",
         "wayland-0",
         "calvora: cannot open display (none is set)"},
        {"no compositor at the Wayland display",
         {QStringLiteral("Failed to create wl_display (No such file or directory)"),
          QStringLiteral("Could not load the Qt platform plugin \"wayland\" in \"\" even though "
                         "it was found."),
          advice},
         ":0",
         "calvora-test",
         "calvora: cannot open display calvora-test"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(DescribeStartFailure(c.said, c.x11, c.wayland), c.expected);
    }
}

}  // namespace
}  // namespace calvora
