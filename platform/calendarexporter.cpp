/*
 * Runs ExportCalendar inside the separately loaded calendar module. Its entry point is looked up
 * by name, and the lookup's reason is returned when that fails.
 */
#include "platform/calendarexporter.h"

#include <QString>

#include "platform/calendarmodule.h"
#include "platform/programmodule.h"

namespace calvora {

Expected<CalendarExport, std::string> ExportCalendarInModule(const FeedDocument& matches,
                                                             const CalendarRequest& request) {
    QString why;
    const auto run = reinterpret_cast<CalendarModuleFunction>(
        ProgramModuleFunction(QStringLiteral("libcalvora_calendar.so"), kCalendarModuleFunction,
                              QStringLiteral("calendar module"), &why));
    // With no function found, the text the lookup left in `why` becomes the error.
    if (!run) return makeUnexpected(why.toStdString());
    CalendarExport calendar;
    run(&matches, &request, &calendar);
    return calendar;
}

}  // namespace calvora
