// The calendar module: the one part of the program that links libical, loaded when a calendar
// is written (platform/calendarexporter.h).
#include "platform/calendarmodule.h"

extern "C" __attribute__((visibility("default"))) void calvora_export_calendar(
    const calvora::FeedDocument* matches, const std::optional<std::string>* team, std::int64_t now,
    std::string_view previousExport, calvora::CalendarExport* out) {
    *out = calvora::ExportCalendar(*matches, *team, now, previousExport);
}
