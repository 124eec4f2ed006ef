#include "core/kickoff.h"

#include <array>
#include <string_view>

#include "core/calendar.h"
#include "core/kickoffsteps.h"
#include "core/numbertext.h"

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

std::optional<std::int64_t> readNumber(std::string_view part) {
    return ReadNumber(part, kKickoffPart);
}

// Local minutes brought into one day: 0 to 1439, whichever day the kick-off falls on.
struct TimeOfDay {
    int hours, minutes;
};

TimeOfDay timeOfDay(std::int64_t localMinutes) {
    const std::int64_t m = localMinutes - FloorDiv(localMinutes, kMinutesPerDay) * kMinutesPerDay;
    return {static_cast<int>(m / 60), static_cast<int>(m % 60)};
}

// The one way a local kick-off is written for the user: two-digit hours and minutes.
std::string displayText(TimeOfDay t) {
    const char text[] = {char('0' + t.hours / 10), char('0' + t.hours % 10), '.',
                         char('0' + t.minutes / 10), char('0' + t.minutes % 10)};
    return std::string(text, sizeof text);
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
    if (parts[0].front() == '-') return *hours * 60 - *minutes;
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
    const TimeOfDay t = timeOfDay(*local);
    return std::to_string(t.hours) + "." + std::to_string(t.minutes);
}

namespace {

TextResult localDateOf(std::string_view matchDate, std::int64_t localMinutes, bool omitYear) {
    if (matchDate.empty()) return makeUnexpected(ConversionError::MissingPart);
    const auto parts = split(matchDate, '-');
    if (parts.size() < 2 || (!omitYear && parts.size() < 3)) {
        return makeUnexpected(ConversionError::MissingPart);
    }
    const bool hasYear = parts.size() >= 3;

    const std::int64_t dayShift = FloorDiv(localMinutes, kMinutesPerDay);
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
    if (!day || !month || !year || !IsCalendarDay(*day, *month, *year)) {
        return makeUnexpected(ConversionError::NotANumber);
    }
    const CivilDate moved = CivilFromDays(DaysFromCivil({*year, *month, *day}) + dayShift);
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
    // Only a time of day has a display form.
    if (!hours || !minutes || *hours < 0 || *hours > 23 || *minutes < 0 || *minutes > 59) {
        return makeUnexpected(ConversionError::NotANumber);
    }
    return displayText({static_cast<int>(*hours), static_cast<int>(*minutes)});
}

TextResult ToLocalDate(const std::string& matchDate, const std::string& kickoffTime,
                       const std::string& offset, bool omitYear) {
    const auto local = localMinutes(kickoffTime, offset);
    if (!local) return makeUnexpected(local.error());
    return localDateOf(matchDate, *local, omitYear);
}

LocalKickoff ConvertKickoff(const std::string& matchDate, const std::string& kickoffTime,
                            const std::string& offset, bool omitYear) {
    const auto local = localMinutes(kickoffTime, offset);
    if (!local) return {makeUnexpected(local.error()), makeUnexpected(local.error())};
    return {localDateOf(matchDate, *local, omitYear), displayText(timeOfDay(*local))};
}

std::optional<std::int64_t> KickoffInstant(const std::string& matchDate,
                                           const std::string& kickoffTime) {
    const auto parts = split(matchDate, '-');
    if (parts.size() < 3) return std::nullopt;
    const auto day = readNumber(parts[0]);
    const auto month = readNumber(parts[1]);
    const auto year = readNumber(parts[2]);
    if (!day || !month || !year || !IsCalendarDay(*day, *month, *year)) return std::nullopt;
    const auto minutes = kickoffMinutes(kickoffTime);
    if (!minutes) return std::nullopt;
    return DaysFromCivil({*year, *month, *day}) * 86400 + *minutes * 60;
}

}  // namespace calvora
