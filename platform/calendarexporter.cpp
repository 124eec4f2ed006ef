#include "platform/calendarexporter.h"

#include <QString>

#include "platform/calendarmodule.h"
#include "platform/programmodule.h"

namespace calvora {

Expected<CalendarExport, std::string> ExportCalendarInModule(const FeedDocument& matches,
                                                             const std::optional<std::string>& team,
                                                             std::int64_t now,
                                                             std::string_view previousExport) {
    QString why;
    const auto run = reinterpret_cast<CalendarModuleFunction>(
        ProgramModuleFunction(QStringLiteral("libcalvora_calendar.so"), kCalendarModuleFunction,
                              QStringLiteral("calendar module"), &why));
    if (!run) return makeUnexpected(why.toStdString());
    CalendarExport calendar;
    run(&matches, &team, now, previousExport, &calendar);
    return calendar;
}

}  // namespace calvora
