#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace calvora {

// The forms a number may take in a feed text. Leading zeros always count for nothing.
struct NumberForm {
    bool minusAllowed = false;     // an optional leading "-"
    int maxSignificantDigits = 9;  // more is not a number this program can use
};

// Kick-off parts: hours, minutes, offset parts and days, which may carry a minus sign.
inline constexpr NumberForm kKickoffPart{true, 9};
// Match numbers: decimal digits only.
inline constexpr NumberForm kMatchNumber{false, 18};

// The decimal number written in `text`; no value when the text is not of the form.
std::optional<std::int64_t> ReadNumber(std::string_view text, NumberForm form);

}  // namespace calvora
