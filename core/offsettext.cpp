#include "core/offsettext.h"

#include <cstdlib>

namespace calvora {

std::string FormatOffsetText(std::int32_t totalBiasMinutes) {
    // Widen first: the magnitude of INT32_MIN does not fit an int32.
    const std::int64_t total = totalBiasMinutes;
    const std::int64_t magnitude = total < 0 ? -total : total;
    std::string text = total < 0 ? "-" : "";
    text += std::to_string(magnitude / 60);
    text += '.';
    text += std::to_string(magnitude % 60);
    return text;
}

}  // namespace calvora
