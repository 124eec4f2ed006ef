#pragma once

#include "ui/main/commandline.h"

namespace calvora {

// --export-calendar: loads the matches feed, writes the calendar to the file (atomically) or to
// standard output, and names on standard error the matches left out. Needs an application
// object but no display. Returns the exit code: 0 written, 1 when the feed cannot be loaded or
// the calendar cannot be written, with one line on standard error saying why.
int RunCalendarExport(const CommandLine& command);

}  // namespace calvora
