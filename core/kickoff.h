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

struct LocalKickoff {
    TextResult localDate;
    TextResult displayTime;
};

// ToLocalDate and the display text of ToLocalTime (core/kickoffsteps.h) for one kick-off,
// reading the time and the offset once: what the board and the details window show.
LocalKickoff ConvertKickoff(const std::string& matchDate, const std::string& kickoffTime,
                            const std::string& offset, bool omitYear);

// Seconds since 1970-01-01 00:00 UTC of a feed date and kick-off time, when the date is a real
// calendar day with its year and the time reads as hours.minutes; otherwise no value.
std::optional<std::int64_t> KickoffInstant(const std::string& matchDate,
                                           const std::string& kickoffTime);

}  // namespace calvora
