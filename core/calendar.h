#pragma once

#include <cstdint>

namespace calvora {

// The proleptic Gregorian calendar, as far as kick-off dates need it.

bool IsLeapYear(std::int64_t year);

// 28 to 31; the month must lie between 1 and 12.
int DaysInMonth(std::int64_t month, std::int64_t year);

bool IsCalendarDay(std::int64_t day, std::int64_t month, std::int64_t year);

struct CivilDate {
    std::int64_t year, month, day;
};

// Days since 1970-01-01 and back (H. Hinnant's days_from_civil and civil_from_days).
std::int64_t DaysFromCivil(const CivilDate& date);
CivilDate CivilFromDays(std::int64_t days);

// Division rounded toward minus infinity, which the day arithmetic needs for dates before 1970
// and kick-offs before local midnight.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b);

}  // namespace calvora
