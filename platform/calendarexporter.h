#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/calendarexport.h"
#include "core/expected.h"

namespace calvora {

// ExportCalendar through the calendar module (libcalvora_calendar.so), which alone links
// libical: a start of the program maps neither. The reason instead of the calendar when the
// module cannot be loaded.
Expected<CalendarExport, std::string> ExportCalendarInModule(const FeedDocument& matches,
                                                             const CalendarRequest& request);

}  // namespace calvora
