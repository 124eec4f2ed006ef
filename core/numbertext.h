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

// The decimal number written in `text`; no value when the text is not of the form. Inline: the
// board reads several numbers for every kick-off.
inline std::optional<std::int64_t> ReadNumber(std::string_view text, NumberForm form) {
    bool negative = false;
    if (form.minusAllowed && !text.empty() && text.front() == '-') {
        negative = true;
        text.remove_prefix(1);
    }
    if (text.empty()) return std::nullopt;
    std::int64_t value = 0;
    int significant = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        if (value == 0 && c == '0') continue;
        if (++significant > form.maxSignificantDigits) return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return negative ? -value : value;
}

}  // namespace calvora
