#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/expected.h"

namespace calvora {

enum class ConversionError {
    MissingPart,  // a separator or a part the conversion needs is not there
    NotANumber,   // a part that has to be read as a number is not one
};

const char* describe(ConversionError error);

using TextResult = Expected<std::string, ConversionError>;

// Local time text ("19.30", "0.0", "14.5") of a UTC kick-off time text ("14.00") under an
// offset text ("-5.30"); always a time of day, hours 0 to 23 and minutes 0 to 59.
TextResult ToLocalTime(const std::string& kickoffTime, const std::string& offset);

// Local date text of a match date text ("11-06-2027") and kick-off: "day-month", or
// "day-month-year" when omitYear is false. A kick-off that falls on another local day moves
// the date on the Gregorian calendar.
TextResult ToLocalDate(const std::string& matchDate, const std::string& kickoffTime,
                       const std::string& offset, bool omitYear);

// Two-digit hours and minutes of a local time text: "4.0" -> "04.00", "14.5" -> "14.05". A text
// that is not a time of day is not a number.
TextResult KickoffDisplayText(const std::string& localTime);

struct LocalKickoff {
    TextResult localDate;
    TextResult displayTime;
};

// ToLocalDate and the display text of ToLocalTime for one kick-off, reading the time and the
// offset once: what the board and the details window show.
LocalKickoff ConvertKickoff(const std::string& matchDate, const std::string& kickoffTime,
                            const std::string& offset, bool omitYear);

// Seconds since 1970-01-01 00:00 UTC of a feed date and kick-off time, when the date is a real
// calendar day with its year and the time reads as hours.minutes; otherwise no value.
std::optional<std::int64_t> KickoffInstant(const std::string& matchDate,
                                           const std::string& kickoffTime);

}  // namespace calvora
