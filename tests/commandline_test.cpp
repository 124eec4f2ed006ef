#include "ui/main/commandline.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include "ui/main/startfailure.h"

namespace calvora {
namespace {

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
        EXPECT_EQ(ChooseFeedServer(c.option, {c.environment, c.configured, "built-in", {}}),
                  c.chosen);
    }
}

TEST(ReadFeedServer, AsAUserTypesIt) {
    QTemporaryDir work;
    ASSERT_TRUE(QDir(work.path()).mkpath("feeds/calvora"));
    const QString feeds = QDir(work.path()).filePath("feeds");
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
        EXPECT_EQ(read ? *read : QUrl(), c.read);
        if (!read) {
            EXPECT_TRUE(read.error().contains("'" + c.typed + "'")) << read.error().toStdString();
        }
    }
}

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
        {{"calvora", "-reverse", "-x"}, "calvora: Unknown option 'x'."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        const CommandLine command = ParseCommandLine(c.arguments, sources, QDir::currentPath());
        EXPECT_EQ(command.action, CommandLine::Action::Fail);
        EXPECT_TRUE(command.message.startsWith(c.start)) << command.message.toStdString();
        EXPECT_FALSE(command.message.contains('\n'));
        if (command.action == CommandLine::Action::Fail &&
            !QString(c.start).contains("feed server")) {
            EXPECT_TRUE(command.message.endsWith("Try 'calvora --help'."));
        }
    }
    const CommandLine run = ParseCommandLine({"calvora"}, sources, QDir::currentPath());
    EXPECT_EQ(run.action, CommandLine::Action::Run);
    EXPECT_EQ(run.feedServer, QUrl("http://127.0.0.1:8080"));
    EXPECT_EQ(run.refreshMinutes, 0);
    EXPECT_EQ(ParseCommandLine({"calvora", "--refresh", "5"}, sources, QDir::currentPath())
                  .refreshMinutes,
              5);
    EXPECT_EQ(ParseCommandLine({"calvora", "--version"}, sources, QDir::currentPath()).action,
              CommandLine::Action::Version);
}

// Qt reads its own options from the same command line; the program leaves them to it.
TEST(ParseCommandLine, LeavesQtsOwnOptionsToQt) {
    const FeedServerSources sources{std::nullopt, std::nullopt, "http://127.0.0.1:8080", {}};
    const struct {
        QStringList arguments;
        QStringList kept;
    } cases[] = {
        {{"calvora", "-platform", "wayland", "--refresh", "2"}, {"calvora", "--refresh", "2"}},
        {{"calvora", "-reverse", "-style", "fusion", "-display", ":1"}, {"calvora"}},
        {{"calvora", "--style=fusion", "-qwindowgeometry", "800x600+0+0", "-widgetcount"},
         {"calvora"}},
        {{"calvora", "--platform=offscreen", "--demo"}, {"calvora", "--demo"}},
        // Names that only look like Qt's keep their meaning, or their error.
        {{"calvora", "-reversed", "--feed-server", "-style"},
         {"calvora", "-reversed", "--feed-server"}},
        {{"calvora", "--", "-reverse"}, {"calvora", "--", "-reverse"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        EXPECT_EQ(WithoutQtOptions(c.arguments), c.kept);
    }
    const CommandLine run =
        ParseCommandLine({"calvora", "-platform", "wayland", "-reverse", "--refresh", "3"}, sources,
                         QDir::currentPath());
    EXPECT_EQ(run.action, CommandLine::Action::Run) << run.message.toStdString();
    EXPECT_EQ(run.refreshMinutes, 3);
}

TEST(ParseCommandLine, DemoShowsTheBundledTournament) {
    const QString demo = QDir(QStringLiteral(CALVORA_SAMPLE_DIR)).canonicalPath();
    const FeedServerSources sources{std::nullopt, std::nullopt, "http://127.0.0.1:8080", demo};
    const CommandLine run = ParseCommandLine({"calvora", "--demo"}, sources, QDir::currentPath());
    EXPECT_EQ(run.action, CommandLine::Action::Run) << run.message.toStdString();
    EXPECT_EQ(run.feedServer, QUrl::fromLocalFile(demo));
    const CommandLine both = ParseCommandLine({"calvora", "--demo", "--feed-server", demo}, sources,
                                              QDir::currentPath());
    EXPECT_EQ(both.action, CommandLine::Action::Fail);
    EXPECT_EQ(both.message,
              "calvora: --demo and --feed-server exclude each other. Try 'calvora --help'.");
}

TEST(ParseCommandLine, TeamAndNotifyGoWithTheBoard) {
    const FeedServerSources sources{std::nullopt, std::nullopt, "http://127.0.0.1:8080", {}};
    const CommandLine plain = ParseCommandLine({"calvora"}, sources, QDir::currentPath());
    EXPECT_EQ(plain.team, std::nullopt);
    EXPECT_FALSE(plain.notify);
    const CommandLine following =
        ParseCommandLine({"calvora", "--team", "Valdoria", "--notify", "--refresh", "2"}, sources,
                         QDir::currentPath());
    EXPECT_EQ(following.action, CommandLine::Action::Run);
    EXPECT_EQ(following.team, QString("Valdoria"));
    EXPECT_TRUE(following.notify);
    const CommandLine blank =
        ParseCommandLine({"calvora", "--team", " "}, sources, QDir::currentPath());
    EXPECT_EQ(blank.action, CommandLine::Action::Fail);
    EXPECT_TRUE(blank.message.startsWith("calvora: --team needs the name of a team."));
}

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
