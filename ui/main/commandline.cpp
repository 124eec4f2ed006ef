/*
 * Turns the program's arguments into a CommandLine. ParseCommandLine declares the options with
 * QCommandLineParser and returns at the first parse failure, help or version request, stray
 * argument or bad value; otherwise it fills in the feed server, calendar, reminder and refresh
 * fields. The feed server is picked by ChooseFeedServer from the option, the environment, the
 * configuration and the build's default, in that order. ReadFeedServer then checks it and turns it
 * into an http(s) URL or the file URL of an absolute folder. The remaining functions read and
 * write the user's INI settings, and pick a team or a reminder from the option first and the
 * setting second.
 */
#include "ui/main/commandline.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QUrl>
#include <cctype>

namespace calvora {

namespace {

// Prefix of every error line and the name in the help hint, so that messages read "calvora: ...
// Try 'calvora --help'."
const QString kProgram = QStringLiteral("calvora");

// A source counts only when present and non-empty: "--feed-server=" or an empty
// CALVORA_FEED_SERVER falls through to the next source.
bool given(const std::optional<QString>& value) {
    return value && !value->isEmpty();
}

// host:port, with a host name, an IPv4 address or a bracketed IPv6 address. Read by hand: a
// regular expression here would load and compile PCRE at every start.
bool isHostAndPort(const QString& text) {
    // The last colon splits host from port, so "[::1]:8080" splits before 8080 and keeps the IPv6
    // colons in the host; colon <= 0 refuses both text without a colon and an empty host such as
    // ":8080".
    const qsizetype colon = text.lastIndexOf(QLatin1Char(':'));
    if (colon <= 0) return false;
    const QStringView host = QStringView(text).left(colon);
    const QStringView port = QStringView(text).mid(colon + 1);
    // The port is one to five characters, each an ASCII digit; the check below refuses digits of
    // other scripts, which QChar::isDigit would otherwise accept.
    if (port.isEmpty() || port.size() > 5) return false;
    for (QChar c : port) {
        if (!c.isDigit() || c.unicode() > 127) return false;
    }
    // True only for non-empty text whose characters are all ASCII and pass `allowed`; non-ASCII is
    // refused before toLatin1, so no character can fold into an allowed one.
    auto allOf = [](QStringView s, auto allowed) {
        for (QChar c : s) {
            if (c.unicode() > 127 || !allowed(c.toLatin1())) return false;
        }
        return !s.isEmpty();
    };
    // Brackets mark an IPv6 literal, whose inside may hold only hex digits, colons and dots:
    // "[::1]:80" passes, "[]:80" fails as empty.
    if (host.startsWith(QLatin1Char('[')) && host.endsWith(QLatin1Char(']'))) {
        return allOf(host.mid(1, host.size() - 2), [](char c) {
            return std::isxdigit(static_cast<unsigned char>(c)) || c == ':' || c == '.';
        });
    }
    return allOf(host, [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-';
    });
}

QString helpHint() {
    return QStringLiteral(" Try '%1 --help'.").arg(kProgram);
}

// Only for messages: the settings themselves are opened through QSettings under the names Calvora
// and calvora.
const QString kConfigurationFile = QStringLiteral("~/.config/Calvora/calvora.ini");

// Whole minutes from 0 to a week, as --remind and Remind= take them: digits only, so that
// "+5", " 5" and "5.0" are refused as the typo they likely are.
std::optional<int> remindMinutes(const QString& text) {
    // At most five characters, checked before toInt: the largest accepted value, 10080, has five
    // digits, so toInt never sees a number that could overflow. "10080" gives 10080, "10081" is
    // refused, "007" gives 7, and empty text is refused.
    if (text.isEmpty() || text.size() > 5) return std::nullopt;
    for (QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return std::nullopt;
    }
    const int minutes = text.toInt();
    if (minutes > kMostRemindMinutes) return std::nullopt;
    return minutes;
}

// --export-calendar, --team and --notify into the command; a reason when they do not go
// together.
std::optional<QString> readCalendarOptions(const QCommandLineParser& parser,
                                           const QCommandLineOption& exportCalendar,
                                           const QCommandLineOption& team,
                                           const QCommandLineOption& notify, CommandLine& command) {
    // notify is recorded first so that the conflict with --export-calendar below can see it;
    // --team is kept as typed but refused when it holds only blanks.
    command.notify = parser.isSet(notify);
    if (parser.isSet(team)) {
        if (parser.value(team).trimmed().isEmpty()) {
            return QStringLiteral("--team needs the name of a team.");
        }
        command.team = parser.value(team);
    }
    // Without --export-calendar the action stays Run, and team and notify go to the board.
    if (!parser.isSet(exportCalendar)) return std::nullopt;
    if (command.notify) {
        return QStringLiteral("--notify goes only with the board, not with --export-calendar.");
    }
    // A missing value already fails in QCommandLineParser; this catches an explicitly empty one
    // such as --export-calendar="".
    if (parser.value(exportCalendar).isEmpty()) {
        return QStringLiteral("--export-calendar needs a file name, or - for standard output.");
    }
    command.action = CommandLine::Action::ExportCalendar;
    command.calendarFile = parser.value(exportCalendar);
    return std::nullopt;
}

}  // namespace

// Walks the sources in priority order and returns the first one given. With no option, an empty
// environment value and "host:80" configured, the result is "host:80"; builtIn is returned as is
// when none is given.
QString ChooseFeedServer(const std::optional<QString>& option, const FeedServerSources& sources) {
    for (const std::optional<QString>* source :
         {&option, &sources.environment, &sources.configured}) {
        if (given(*source)) return **source;
    }
    return sources.builtIn;
}

Expected<QUrl, QString> ReadFeedServer(const QString& typed, const QString& workingFolder) {
    // Trimmed before parsing so that stray blanks from a paste or the settings file do not spoil
    // the URL; error messages quote the text as typed.
    const QString text = typed.trimmed();
    const QUrl url(text, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https")) {
        if (url.isValid() && !url.host().isEmpty()) return url;
        return makeUnexpected(QStringLiteral("'%1' is not a usable web address.").arg(typed));
    }
    QString folder;
    if (scheme == QLatin1String("file")) {
        folder = url.toLocalFile();
    } else if (isHostAndPort(text) && !QFileInfo(QDir(workingFolder), text).exists()) {
        return QUrl(QStringLiteral("http://") + text);
    } else if (!url.scheme().isEmpty() && url.scheme().size() > 1) {
        return makeUnexpected(
            QStringLiteral("'%1' is neither a web address nor a folder.").arg(typed));
    } else {
        folder = text;
    }
    // Relative folders are resolved against workingFolder, and the result is always an absolute
    // file URL; a plain file or a missing path is refused.
    const QFileInfo info(QDir(workingFolder), folder);
    if (folder.isEmpty() || !info.isDir()) {
        return makeUnexpected(
            QStringLiteral("'%1' is neither a web address nor a folder.").arg(typed));
    }
    return QUrl::fromLocalFile(info.absoluteFilePath());
}

CommandLine ParseCommandLine(const QStringList& arguments, const FeedServerSources& sources,
                             const QString& workingFolder) {
    QCommandLineParser parser;
    // "-platform" is one option, as Qt reads its own, not the letters p, l, a, ...
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.setApplicationDescription(
        QStringLiteral("Shows the 64 matches of the tournament with kick-off times in your local "
                       "time zone, the results, match details and the group standings."));
    // Declared here and not at file scope because the help texts embed sources.builtIn and
    // kMostRemindMinutes.
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Shows this help and ends."));
    const QCommandLineOption version(QStringList{QStringLiteral("v"), QStringLiteral("version")},
                                     QStringLiteral("Shows the version and ends."));
    const QCommandLineOption feedServer(
        QStringLiteral("feed-server"),
        QStringLiteral("Where the feeds are read from: an http:// or https:// address, host:port "
                       "(for http://host:port), a file:// address or a folder that holds "
                       "calvora/calvoramatches.xml and calvora/calvorateams.xml. Without this "
                       "option: the environment variable CALVORA_FEED_SERVER, else FeedServer "
                       "in the configuration file (%1), else %2.")
            .arg(QStringLiteral("~/.config/Calvora/calvora.ini"), sources.builtIn),
        QStringLiteral("address"));
    const QCommandLineOption refresh(
        QStringLiteral("refresh"),
        QStringLiteral("Synchronises the board again every so many whole minutes (0, the "
                       "default: once). F5 synchronises it at any time; F5 in the points table "
                       "fetches the standings again."),
        QStringLiteral("minutes"));
    QCommandLineOption exitAfter(QStringLiteral("exit-after"),
                                 QStringLiteral("For benchmarks and tests: end once shown, synced "
                                                "or points (the points table built)."),
                                 QStringLiteral("moment"));
    // Hidden from --help but still parsed; this is why exitAfter is not const.
    exitAfter.setFlags(QCommandLineOption::HiddenFromHelp);
    const QCommandLineOption exportCalendar(
        QStringLiteral("export-calendar"),
        QStringLiteral("Writes the matches as an iCalendar file (- for standard output) for a "
                       "calendar program and ends, without a window: exit code 0 when written, 1 "
                       "when the feed cannot be loaded, --team names no team of the feed or the "
                       "file cannot be written."),
        QStringLiteral("file"));
    const QCommandLineOption team(
        QStringLiteral("team"),
        QStringLiteral("Follows this team (its name as in the feed, in any case, or the short "
                       "name the board prints, such as VAL): the board "
                       "frames its matches, --notify tells only its results, and the calendar "
                       "(--export-calendar, Ctrl+S) holds only its matches. Without this option "
                       "the board follows Team in the configuration file."),
        QStringLiteral("name"));
    const QCommandLineOption demo(
        QStringLiteral("demo"),
        QStringLiteral("Shows the demo tournament that comes with the program instead of a feed "
                       "server's."));

    const QCommandLineOption notify(
        QStringLiteral("notify"),
        QStringLiteral("Shows a desktop notification for each new or changed result that a later "
                       "synchronisation (--refresh, F5) brings; more than three at once are "
                       "summed up in one."));
    const QCommandLineOption remind(
        QStringLiteral("remind"),
        QStringLiteral("The calendar (--export-calendar, Ctrl+S) reminds you this many whole "
                       "minutes (0 to %1) before each kick-off. Without this option: Remind in "
                       "the configuration file, else no reminder.")
            .arg(kMostRemindMinutes),
        QStringLiteral("minutes"));
    parser.addOptions({help, version, feedServer, demo, refresh, exportCalendar, team, notify,
                       remind, exitAfter});

    // Each check below returns on its first failure, so the order decides which message wins: a
    // parse error beats --help, and --help beats a stray argument.
    CommandLine result;
    if (!parser.parse(arguments)) {
        result.action = CommandLine::Action::Fail;
        QString error = parser.errorText();
        // Qt's error texts may lack a final full stop, so one is added and the hint reads as a
        // second sentence: "calvora: Unknown option 'x'. Try 'calvora --help'."
        if (!error.endsWith(QLatin1Char('.'))) error += QLatin1Char('.');
        result.message = QStringLiteral("%1: %2%3").arg(kProgram, error, helpHint());
        return result;
    }
    if (parser.isSet(help)) {
        result.action = CommandLine::Action::Help;
        result.message = parser.helpText();
        return result;
    }
    if (parser.isSet(version)) {
        result.action = CommandLine::Action::Version;
        result.message = QStringLiteral("%1 %2\n").arg(QCoreApplication::applicationName(),
                                                       QCoreApplication::applicationVersion());
        return result;
    }
    // Only the first stray argument is named.
    if (!parser.positionalArguments().isEmpty()) {
        result.action = CommandLine::Action::Fail;
        result.message = QStringLiteral("%1: Unexpected argument '%2'.%3")
                             .arg(kProgram, parser.positionalArguments().constFirst(), helpHint());
        return result;
    }
    // Here "set but empty" stays distinct from "not set": an empty --feed-server still conflicts
    // with --demo, while ChooseFeedServer later treats its empty value as not given.
    std::optional<QString> option =
        parser.isSet(feedServer) ? std::optional<QString>(parser.value(feedServer)) : std::nullopt;
    // --demo puts the bundled folder in place of the option, so it outranks the environment and
    // the configuration but still passes through ReadFeedServer.
    if (parser.isSet(demo)) {
        const QString why = option ? QStringLiteral("--demo and --feed-server exclude each other.")
                            : sources.demo.isEmpty()
                                ? QStringLiteral("the demo tournament is not installed.")
                                : QString();
        if (!why.isEmpty()) {
            result.action = CommandLine::Action::Fail;
            result.message = QStringLiteral("%1: %2%3").arg(kProgram, why, helpHint());
            return result;
        }
        option = sources.demo;
    }
    // Checked before the calendar options, so an unusable server is the message shown even when
    // --export-calendar is also wrong.
    const auto server = ReadFeedServer(ChooseFeedServer(option, sources), workingFolder);
    if (!server) {
        result.action = CommandLine::Action::Fail;
        result.message = QStringLiteral("%1: feed server %2").arg(kProgram, server.error());
        return result;
    }
    result.feedServer = *server;
    // readCalendarOptions writes into result as it goes, so on failure team or notify may already
    // be set; only action and message matter then.
    if (const auto failure = readCalendarOptions(parser, exportCalendar, team, notify, result)) {
        result.action = CommandLine::Action::Fail;
        result.message = QStringLiteral("%1: %2%3").arg(kProgram, *failure, helpHint());
        return result;
    }
    if (parser.isSet(remind)) {
        // Holds --remind alone; ChooseRemind merges the configured Remind later.
        result.remindMinutes = remindMinutes(parser.value(remind));
        if (!result.remindMinutes) {
            result.action = CommandLine::Action::Fail;
            result.message = QStringLiteral(
                                 "%1: --remind takes whole minutes from 0 to %2, not "
                                 "'%3'.%4")
                                 .arg(kProgram)
                                 .arg(kMostRemindMinutes)
                                 .arg(parser.value(remind), helpHint());
            return result;
        }
    }
    // The value of an unset option is empty, which the header describes as the usual case.
    result.exitAfter = parser.value(exitAfter);
    if (parser.isSet(refresh)) {
        bool number = false;
        // Read with QString::toInt rather than the digit-only reader used for --remind, so the
        // forms accepted are those of toInt; negative values are caught by the range check.
        const int minutes = parser.value(refresh).toInt(&number);
        // A week at most: beyond it a timer would overflow and no match day needs it.
        if (!number || minutes < 0 || minutes > 7 * 24 * 60) {
            result.action = CommandLine::Action::Fail;
            result.message = QStringLiteral(
                                 "%1: --refresh takes whole minutes from 0 to %2, not "
                                 "'%3'.%4")
                                 .arg(kProgram)
                                 .arg(7 * 24 * 60)
                                 .arg(parser.value(refresh), helpHint());
            return result;
        }
        result.refreshMinutes = minutes;
    }
    return result;
}

namespace {

// A fresh QSettings on each call reads the current INI file. An absent key gives no value, while a
// key set to an empty value gives an empty string, which ChooseRemind and ChooseTeam treat as not
// set.
std::optional<QString> configured(const QString& key) {
    const QSettings settings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Calvora"),
                             QStringLiteral("calvora"));
    const QVariant value = settings.value(key);
    if (!value.isValid()) return std::nullopt;
    return value.toString();
}

}  // namespace

std::optional<QString> ConfiguredFeedServer() {
    return configured(QStringLiteral("FeedServer"));
}

std::optional<QString> ConfiguredTeam() {
    return configured(QStringLiteral("Team"));
}

std::optional<QString> ConfiguredRemind() {
    return configured(QStringLiteral("Remind"));
}

Expected<std::optional<int>, QString> ChooseRemind(const std::optional<int>& option,
                                                   const std::optional<QString>& configured) {
    // An explicit --remind wins, and the configured value is then not checked at all, even when it
    // is malformed.
    if (option) return option;
    // A blank Remind= counts as none. The value is trimmed before checking, so "Remind= 15 " gives
    // 15, but the message quotes it untrimmed.
    if (!configured || configured->trimmed().isEmpty()) return std::optional<int>();
    if (const std::optional<int> minutes = remindMinutes(configured->trimmed())) return minutes;
    return makeUnexpected(QStringLiteral("%1: Remind=%2 in %3 is not whole minutes from 0 to %4.")
                              .arg(kProgram, *configured, kConfigurationFile)
                              .arg(kMostRemindMinutes));
}

std::optional<QString> ChooseTeam(const std::optional<QString>& option,
                                  const std::optional<QString>& configuredTeam) {
    // The first source with non-blank text wins and is returned trimmed; a blank one is skipped in
    // favour of the next.
    for (const std::optional<QString>* source : {&option, &configuredTeam}) {
        if (*source && !(*source)->trimmed().isEmpty()) return (*source)->trimmed();
    }
    return std::nullopt;
}

bool SaveConfiguredFeedServer(const QString& address) {
    QSettings settings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Calvora"),
                       QStringLiteral("calvora"));
    settings.setValue(QStringLiteral("FeedServer"), address);
    // sync() writes now, so that status() can report whether the file could be written; otherwise
    // the write would be deferred and the check would see no error.
    settings.sync();
    return settings.status() == QSettings::NoError;
}

}  // namespace calvora
