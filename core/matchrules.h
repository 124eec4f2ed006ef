#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/records.h"

namespace calvora {

// The score text of a match that has no result yet.
inline constexpr std::string_view kNoScore = "NA";

// A team name as every reader shows, says, writes and compares it: blanks and line breaks
// around it dropped, and each run of them inside it made one space. A feed is hand-written, and
// "  Valdoria\n  " is the team Valdoria.
std::string CleanTeamName(std::string_view name);

// Both scores written and neither the exact text "NA": what the board shows, and every other
// reader tells, as a result. An empty score box shows the same whether it is filled or not.
bool HasResult(std::string_view score1, std::string_view score2);
bool HasResult(const MatchFields& match);

// A team not yet known: a place in a group ("1A" to "4H") or the winner or loser of a knockout
// match ("W49" to "W64", "L49" to "L64"). Read from the cleaned name.
struct Placeholder {
    enum Kind { GroupPlace, Winner, Loser } kind;
    char group = 0;  // GroupPlace: 'A' to 'H'
    int place = 0;   // GroupPlace: 1 to 4
    int match = 0;   // Winner, Loser: 49 to 64
};
std::optional<Placeholder> ParsePlaceholder(std::string_view team);
bool IsPlaceholderTeam(std::string_view team);

// The cleaned name, or a placeholder in words: "group A winner", "group B runner-up",
// "group C third", "group D fourth", "winner of match 49", "loser of match 61".
std::string TeamInWords(std::string_view team);

// The round a match number belongs to on the board: "Group A" to "Group H", "Round of 16",
// "Quarter-final", "Semi-final", "Third place", "Final"; empty outside 1 to 64.
std::string StageName(long long matchNumber);

// Whether the match is one of the team's: either side names it, compared folded (FoldTeamName).
// `foldedTeam` is the folded name; an empty one names no team.
bool PlaysIn(const MatchFields& match, std::string_view foldedTeam);

}  // namespace calvora
