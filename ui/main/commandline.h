#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>
#include <optional>

#include "core/expected.h"

namespace calvora {

// What the command line asks for.
struct CommandLine {
    enum class Action { Run, Help, Version, Fail, ExportCalendar };
    Action action = Action::Run;
    QString message;  // Fail: one line for standard error; Help, Version: the text to print
    QUrl feedServer;  // Run, ExportCalendar: an http(s) URL, or the file URL of an absolute folder
    QString exitAfter;            // Run: the benchmark hook's moment, usually empty
    int refreshMinutes = 0;       // Run: 0 synchronises once
    QString calendarFile;         // ExportCalendar: the file to write, "-" for standard output
    std::optional<QString> team;  // ExportCalendar: only this team's matches; Run: the followed
    bool notify = false;          // Run: desktop notifications of new results
    // ExportCalendar, Run (Ctrl+S): a display alarm so many minutes before each kick-off;
    // --remind only, ChooseRemind adds the configuration file's.
    std::optional<int> remindMinutes;
};

// The longest reminder: a week before kick-off.
inline constexpr int kMostRemindMinutes = 7 * 24 * 60;

// Where the feed server comes from when --feed-server is not given.
struct FeedServerSources {
    std::optional<QString> environment;  // CALVORA_FEED_SERVER
    std::optional<QString> configured;   // FeedServer in the user's configuration file
    QString builtIn;                     // the build's default
    QString demo;  // the bundled demo tournament's folder, for --demo; empty when not installed
};

// --feed-server, else the environment, else the configuration file, else the build's default;
// an empty value counts as not given.
QString ChooseFeedServer(const std::optional<QString>& option, const FeedServerSources& sources);

// A feed server as a user types it: http:// and https:// addresses, file:// addresses, a folder
// (relative to `workingFolder` or absolute) and host:port, which means http://host:port. The
// address to load from (a folder as a file URL), or a one-line reason why it is none of these.
Expected<QUrl, QString> ReadFeedServer(const QString& typed, const QString& workingFolder);

// Reads the arguments (the program's name first) as the application object left them: a window
// application has taken Qt's own options (-platform, -reverse, ...) out, and where no window is
// made they are unknown options. An unknown option or a missing value fails with one line that
// points to --help.
CommandLine ParseCommandLine(const QStringList& arguments, const FeedServerSources& sources,
                             const QString& workingFolder);

// The user's configuration file: FeedServer, when set there.
std::optional<QString> ConfiguredFeedServer();
// Keeps the address as FeedServer in the user's configuration file; false when it cannot be
// written.
bool SaveConfiguredFeedServer(const QString& address);

// The user's configuration file: Team, when set there.
std::optional<QString> ConfiguredTeam();

// The user's configuration file: Remind, when set there.
std::optional<QString> ConfiguredRemind();

// The calendar's reminder: --remind, else Remind in the configuration file; none when neither
// gives one. A configured value that is not whole minutes from 0 to kMostRemindMinutes is a
// one-line reason for standard error (exit code 2, as for the command line).
Expected<std::optional<int>, QString> ChooseRemind(const std::optional<int>& option,
                                                   const std::optional<QString>& configured);

// The team the board follows: --team, else Team in the configuration file, trimmed; none when
// neither names one.
std::optional<QString> ChooseTeam(const std::optional<QString>& option,
                                  const std::optional<QString>& configuredTeam);

}  // namespace calvora
