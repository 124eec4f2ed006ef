#include "core/followedteam.h"

#include "core/matchrules.h"
#include "core/teamname.h"

namespace calvora {

std::array<bool, kSlotCount> FollowedSlots(const MatchTable& matches, std::string_view team) {
    std::array<bool, kSlotCount> followed{};
    const std::string wanted = FoldTeamName(team);
    if (wanted.empty()) return followed;
    for (int k = 0; k < kSlotCount; ++k) {
        const MatchFields* match = matches.at(k + 1);
        followed[k] = match && PlaysIn(*match, wanted);
    }
    return followed;
}

}  // namespace calvora
