#pragma once

#include <cstdint>
#include <string>

namespace calvora {

// The offset text of a total UTC bias in minutes (UTC = local time + bias): an optional "-",
// the whole hours, ".", the remaining minutes, both without leading zeros (-330 -> "-5.30").
std::string FormatOffsetText(std::int32_t totalBiasMinutes);

}  // namespace calvora
