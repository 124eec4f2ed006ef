#pragma once

#include <QString>
#include <QUrl>
#include <optional>

#include "core/calendarexport.h"
#include "platform/programfiles.h"
#include "ui/main/commandline.h"

namespace calvora {

// What the user asked of the calendar, besides the feed.
struct CalendarChoice {
    std::optional<QString> team;       // only this team's matches
    QUrl feedServer;                   // where the feed was read from: part of every UID
    std::optional<int> remindMinutes;  // a display alarm so many minutes before each kick-off
};

// The calendar of the matches feed written atomically to `path`, over an earlier export there
// whose unchanged events keep their SEQUENCE and LAST-MODIFIED. A team that the feed does not
// have writes nothing: `teamMissing` then, and calendar.closestTeams names the nearest. The
// board's Save calendar and the command both write through here.
struct CalendarFile {
    FileOutcome written;  // why the file could not be written, if it could not
    CalendarExport calendar;
    bool teamMissing = false;
};
CalendarFile WriteCalendarFile(const FeedDocument& matches, const CalendarChoice& choice,
                               const QString& path);

// "no team 'Valdorria' in the feed; did you mean Valdoria?" for a calendar that found no team.
QString NoTeamSentence(const QString& team, const CalendarExport& calendar);

// --export-calendar: loads the matches feed, writes the calendar to the file (atomically) or to
// standard output, and names on standard error the matches left out. Needs an application
// object but no display. Returns the exit code: 0 written, 1 when the feed cannot be loaded,
// names no team --team names or the calendar cannot be written, with one line on standard
// error saying why.
int RunCalendarExport(const CommandLine& command);

}  // namespace calvora
