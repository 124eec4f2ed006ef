#pragma once

#include <string>
#include <string_view>

namespace calvora {

// One line for a match, as the calendar and the notifications name it: the stage (StageName),
// the match number and both teams in words (TeamInWords), with the result between them once
// there is one (HasResult) and "v" before: "Group A · Match 17: Valdoria 2–1 Marovia",
// "Round of 16 · Match 49: group A winner v group B runner-up". A number outside 1 to 64 has no
// stage: "Match 65: Valdoria v Marovia".
std::string MatchSummary(long long number, std::string_view team1, std::string_view team2,
                         std::string_view score1, std::string_view score2);

}  // namespace calvora
