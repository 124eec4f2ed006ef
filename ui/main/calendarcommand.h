#pragma once

#include <QString>
#include <optional>

#include "core/calendarexport.h"
#include "platform/programfiles.h"
#include "ui/main/commandline.h"

namespace calvora {

// The calendar of the matches feed (only `team`'s matches when given) written atomically to
// `path`, over an earlier export there whose unchanged events keep their SEQUENCE and
// LAST-MODIFIED. The board's Save calendar and the command both write through here.
struct CalendarFile {
    FileOutcome written;  // why the file could not be written, if it could not
    CalendarExport calendar;
};
CalendarFile WriteCalendarFile(const FeedDocument& matches, const std::optional<QString>& team,
                               const QString& path);

// --export-calendar: loads the matches feed, writes the calendar to the file (atomically) or to
// standard output, and names on standard error the matches left out. Needs an application
// object but no display. Returns the exit code: 0 written, 1 when the feed cannot be loaded or
// the calendar cannot be written, with one line on standard error saying why.
int RunCalendarExport(const CommandLine& command);

}  // namespace calvora
