#pragma once

#include <array>
#include <string_view>

#include "core/boardfill.h"

namespace calvora {

// The slots whose filed match names the team as one of its two teams, compared as the
// calendar's team filter compares names (trimmed, without case). Knockout slots count once the
// feed names the team there; an empty team marks nothing.
std::array<bool, kSlotCount> FollowedSlots(const MatchTable& matches, std::string_view team);

}  // namespace calvora
