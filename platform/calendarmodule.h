#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/calendarexport.h"

namespace calvora {

// What the calendar module (libcalvora_calendar.so) offers: ExportCalendar, written into *out.
inline constexpr const char* kCalendarModuleFunction = "calvora_export_calendar";
using CalendarModuleFunction = void (*)(const FeedDocument* matches, const CalendarRequest* request,
                                        CalendarExport* out);

}  // namespace calvora
