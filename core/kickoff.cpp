#include "kickoff.h"

#include <array>
#include <string_view>

namespace calvora {

namespace {

constexpr std::int64_t kMinutesPerDay = 24 * 60;

// The first three parts of a text split at a separator, and how many parts there are in all.
// No conversion reads beyond the third, and the board converts every kick-off twice, so this
// stays off the heap.
struct Parts {
    std::array<std::string_view, 3> part;
    std::size_t count = 0;
    std::size_t size() const { return count; }
    std::string_view operator[](std::size_t i) const { return part[i]; }
};

Parts split(std::string_view text, char separator) {
    Parts parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t at = text.find(separator, start);
        const std::string_view piece =
            text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start);
        if (parts.count < parts.part.size()) parts.part[parts.count] = piece;
        ++parts.count;
        if (at == std::string_view::npos) return parts;
        start = at + 1;
    }
}

// An optional "-" and decimal digits. Leading zeros count for nothing; more than nine
// significant digits is not a number this program can use.
std::optional<std::int64_t> readNumber(std::string_view part) {
    bool negative = false;
    if (!part.empty() && part.front() == '-') {
        negative = true;
        part.remove_prefix(1);
    }
    if (part.empty()) return std::nullopt;
    std::int64_t value = 0;
    int significant = 0;
    for (char c : part) {
        if (c < '0' || c > '9') return std::nullopt;
        if (value == 0 && c == '0') continue;
        if (++significant > 9) return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return negative ? -value : value;
}

std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
    std::int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}

// Local minutes brought into one day: 0 to 1439, whichever day the kick-off falls on.
std::int64_t timeOfDay(std::int64_t localMinutes) {
    return localMinutes - floorDiv(localMinutes, kMinutesPerDay) * kMinutesPerDay;
}

bool isLeap(std::int64_t y) {
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

int daysInMonth(std::int64_t month, std::int64_t year) {
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month == 2 && isLeap(year)) return 29;
    return kDays[month - 1];
}

bool isCalendarDay(std::int64_t day, std::int64_t month, std::int64_t year) {
    return month >= 1 && month <= 12 && day >= 1 && day <= daysInMonth(month, year);
}

// Days since 1970-01-01 of a proleptic Gregorian date (H. Hinnant's days_from_civil).
std::int64_t daysFromCivil(std::int64_t y, std::int64_t m, std::int64_t d) {
    y -= m <= 2;
    const std::int64_t era = floorDiv(y, 400);
    const std::int64_t yoe = y - era * 400;
    const std::int64_t doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

struct CivilDate {
    std::int64_t year, month, day;
};

CivilDate civilFromDays(std::int64_t z) {
    z += 719468;
    const std::int64_t era = floorDiv(z, 146097);
    const std::int64_t doe = z - era * 146097;
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    const std::int64_t d = doy - (153 * mp + 2) / 5 + 1;
    const std::int64_t m = mp < 10 ? mp + 3 : mp - 9;
    return {yoe + era * 400 + (m <= 2), m, d};
}

std::string padded(std::int64_t value, std::size_t width) {
    std::string digits = std::to_string(value < 0 ? -value : value);
    const std::size_t signWidth = value < 0 ? 1 : 0;
    if (digits.size() + signWidth < width) digits.insert(0, width - signWidth - digits.size(), '0');
    return value < 0 ? "-" + digits : digits;
}

// Minutes after the UTC midnight that begins the match date.
Expected<std::int64_t, ConversionError> kickoffMinutes(std::string_view kickoffTime) {
    if (kickoffTime.empty()) return makeUnexpected(ConversionError::MissingPart);
    const auto parts = split(kickoffTime, '.');
    if (parts.size() < 2) return makeUnexpected(ConversionError::MissingPart);
    const auto hours = readNumber(parts[0]);
    const auto minutes = readNumber(parts[1]);
    if (!hours || !minutes) return makeUnexpected(ConversionError::NotANumber);
    return *hours * 60 + *minutes;
}

// The total bias written in an offset text; the sign belongs to the text as a whole, so
// "-0.30" is -30 minutes although its hour part reads as 0.
Expected<std::int64_t, ConversionError> biasMinutes(std::string_view offset) {
    const auto parts = split(offset, '.');
    if (parts.size() < 2) return makeUnexpected(ConversionError::MissingPart);
    const auto hours = readNumber(parts[0]);
    const auto minutes = readNumber(parts[1]);
    if (!hours || !minutes || parts.size() > 2 || parts[1].front() == '-') {
        return makeUnexpected(ConversionError::NotANumber);
    }
    const bool negative = parts[0].front() == '-';
    const bool zero = *hours == 0 && *minutes == 0;
    if (negative || zero) return *hours * 60 - *minutes;
    return *hours * 60 + *minutes;
}

// Local minutes after the local midnight that begins the match date; may be negative or
// beyond one day.
Expected<std::int64_t, ConversionError> localMinutes(std::string_view kickoffTime,
                                                     std::string_view offset) {
    const auto m = kickoffMinutes(kickoffTime);
    if (!m) return makeUnexpected(m.error());
    const auto b = biasMinutes(offset);
    if (!b) return makeUnexpected(b.error());
    return *m - *b;
}

}  // namespace

const char* describe(ConversionError error) {
    switch (error) {
        case ConversionError::MissingPart:
            return "missing part";
        case ConversionError::NotANumber:
            return "not a number";
    }
    return "unknown conversion error";
}

TextResult ToLocalTime(const std::string& kickoffTime, const std::string& offset) {
    const auto local = localMinutes(kickoffTime, offset);
    if (!local) return makeUnexpected(local.error());
    const std::int64_t minutes = timeOfDay(*local);
    return std::to_string(minutes / 60) + "." + std::to_string(minutes % 60);
}

namespace {

TextResult localDateOf(std::string_view matchDate, std::int64_t localMinutes, bool omitYear) {
    if (matchDate.empty()) return makeUnexpected(ConversionError::MissingPart);
    const auto parts = split(matchDate, '-');
    if (parts.size() < 2 || (!omitYear && parts.size() < 3)) {
        return makeUnexpected(ConversionError::MissingPart);
    }
    const bool hasYear = parts.size() >= 3;

    const std::int64_t dayShift = floorDiv(localMinutes, kMinutesPerDay);
    if (dayShift == 0) {
        std::string text = std::string(parts[0]) + "-" + std::string(parts[1]);
        if (!omitYear) text += "-" + std::string(parts[2]);
        return text;
    }

    const auto day = readNumber(parts[0]);
    const auto month = readNumber(parts[1]);
    const std::optional<std::int64_t> year =
        hasYear ? readNumber(parts[2]) : std::optional<std::int64_t>(1);
    // Without a year the date moves as in a common year (year 1 is one).
    if (!day || !month || !year || !isCalendarDay(*day, *month, *year)) {
        return makeUnexpected(ConversionError::NotANumber);
    }
    const CivilDate moved = civilFromDays(daysFromCivil(*year, *month, *day) + dayShift);
    std::string text = std::to_string(moved.day) + "-" + padded(moved.month, parts[1].size());
    if (!omitYear) text += "-" + padded(moved.year, parts[2].size());
    return text;
}

}  // namespace

TextResult KickoffDisplayText(const std::string& localTime) {
    const auto parts = split(localTime, '.');
    if (localTime.empty() || parts.size() < 2) return makeUnexpected(ConversionError::MissingPart);
    const auto hours = readNumber(parts[0]);
    const auto minutes = readNumber(parts[1]);
    if (!hours || !minutes || *hours < 0 || *minutes < 0) {
        return makeUnexpected(ConversionError::NotANumber);
    }
    return padded(*hours, 2) + "." + padded(*minutes, 2);
}

namespace {

// The same text as KickoffDisplayText(ToLocalTime(...)), written straight from the minutes:
// the board does this for every kick-off.
std::string displayTimeOf(std::int64_t localMinutes) {
    const std::int64_t minutes = timeOfDay(localMinutes);
    const int h = static_cast<int>(minutes / 60);
    const int m = static_cast<int>(minutes % 60);
    const char text[] = {char('0' + h / 10), char('0' + h % 10), '.', char('0' + m / 10),
                         char('0' + m % 10)};
    return std::string(text, sizeof text);
}

}  // namespace

TextResult ToLocalDate(const std::string& matchDate, const std::string& kickoffTime,
                       const std::string& offset, bool omitYear) {
    const auto local = localMinutes(kickoffTime, offset);
    if (!local) return makeUnexpected(local.error());
    return localDateOf(matchDate, *local, omitYear);
}

TextResult ToDisplayTime(const std::string& kickoffTime, const std::string& offset) {
    const auto local = localMinutes(kickoffTime, offset);
    if (!local) return makeUnexpected(local.error());
    return displayTimeOf(*local);
}

LocalKickoff ConvertKickoff(const std::string& matchDate, const std::string& kickoffTime,
                            const std::string& offset, bool omitYear) {
    const auto local = localMinutes(kickoffTime, offset);
    if (!local) return {makeUnexpected(local.error()), makeUnexpected(local.error())};
    return {localDateOf(matchDate, *local, omitYear), displayTimeOf(*local)};
}

std::optional<std::int64_t> KickoffInstant(const std::string& matchDate,
                                           const std::string& kickoffTime) {
    const auto parts = split(matchDate, '-');
    if (parts.size() < 3) return std::nullopt;
    const auto day = readNumber(parts[0]);
    const auto month = readNumber(parts[1]);
    const auto year = readNumber(parts[2]);
    if (!day || !month || !year || !isCalendarDay(*day, *month, *year)) return std::nullopt;
    const auto minutes = kickoffMinutes(kickoffTime);
    if (!minutes) return std::nullopt;
    return daysFromCivil(*year, *month, *day) * 86400 + *minutes * 60;
}

}  // namespace calvora
