#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/boardfill.h"

namespace calvora {

// The slots whose filed match names the team as one of its two teams, compared as the
// calendar's team filter compares names (trimmed, without case). Knockout slots count once the
// feed names the team there; an empty team marks nothing.
std::array<bool, kSlotCount> FollowedSlots(const MatchTable& matches, std::string_view team);

// The team names of the filed matches, cleaned (CleanTeamName), each once, in feed order.
std::vector<std::string> TeamsOf(const MatchTable& matches);

// What a typed team name names among the feed's teams.
struct TeamLookup {
    std::optional<std::string> team;   // the feed's name of the team, when it names one
    std::vector<std::string> closest;  // otherwise the nearest names of the feed, at most three
};

// The team `typed` names among `teams` (the feed's names): the one whose name it is, compared
// folded (FoldTeamName); else the one team whose short name the board prints it is ("VAL",
// ShortTeamName); placeholders ("1A", "W49") only by their whole name. Without a team,
// `closest` holds the teams that share the short name, or else those fewest edits away (at
// most a third of the typed name's length, or two: farther is another word, not a slip).
TeamLookup FindTeam(const std::vector<std::string>& teams, std::string_view typed);

// "no team 'Valdorria' in the feed; did you mean Valdoria?", "...; did you mean A or B?", or
// without a suggestion "no team 'Atlantis' in the feed". `typed` is shown cleaned.
std::string NoTeamText(std::string_view typed, const std::vector<std::string>& closest);

}  // namespace calvora
