// The calendar module: the one part of the program that links libical, loaded when a calendar
// is written (platform/calendarexporter.h).
#include "platform/calendarmodule.h"

extern "C" __attribute__((visibility("default"))) void calvora_export_calendar(
    const calvora::FeedDocument* matches, const calvora::CalendarRequest* request,
    calvora::CalendarExport* out) {
    *out = calvora::ExportCalendar(*matches, *request);
}
