/*
 * Converts between calendar dates and whole-day counts since 1970-01-01, and checks whether a day,
 * month and year form a real date. Both conversions rely on FloorDiv, so they stay correct for
 * negative counts and years before the era start.
 */
#include "core/calendar.h"

namespace calvora {

std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
    std::int64_t q = a / b;
    // C++ division truncates toward zero, so FloorDiv(-1, 400) first gives 0; the remainder is
    // nonzero and the signs differ, so it steps down to -1.
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}

bool IsLeapYear(std::int64_t year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DaysInMonth(std::int64_t month, std::int64_t year) {
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month == 2 && IsLeapYear(year)) return 29;
    return kDays[month - 1];
}

bool IsCalendarDay(std::int64_t day, std::int64_t month, std::int64_t year) {
    // The month range is tested first so that DaysInMonth never indexes outside its table.
    return month >= 1 && month <= 12 && day >= 1 && day <= DaysInMonth(month, year);
}

std::int64_t DaysFromCivil(const CivilDate& date) {
    const std::int64_t m = date.month;
    // The year is counted from March, which puts a leap day at the year's end; for example,
    // 1970-01-01 counts as day 306 of the year starting in March 1969, and the sum works out to
    // 719468, which the last line subtracts to give 0.
    const std::int64_t y = date.year - (m <= 2);
    const std::int64_t era = FloorDiv(y, 400);
    const std::int64_t yoe = y - era * 400;
    const std::int64_t doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + date.day - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

CivilDate CivilFromDays(std::int64_t days) {
    const std::int64_t z = days + 719468;
    const std::int64_t era = FloorDiv(z, 146097);
    const std::int64_t doe = z - era * 146097;
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    const std::int64_t d = doy - (153 * mp + 2) / 5 + 1;
    const std::int64_t m = mp < 10 ? mp + 3 : mp - 9;
    return {yoe + era * 400 + (m <= 2), m, d};
}

}  // namespace calvora
