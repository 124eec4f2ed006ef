/*
 * Reads a decimal number one digit at a time, after an optional minus where the form allows it.
 * Any other character, or an empty text, gives no value.
 */
#include "core/numbertext.h"

namespace calvora {

std::optional<std::int64_t> ReadNumber(std::string_view text, NumberForm form) {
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
        // Zeros before the first nonzero digit are skipped without counting, so "0009" has one
        // significant digit and "000" reads as 0.
        if (value == 0 && c == '0') continue;
        if (++significant > form.maxSignificantDigits) return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return negative ? -value : value;
}

}  // namespace calvora
