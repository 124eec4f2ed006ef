#pragma once

#include <string>
#include <utility>
#include <string_view>

#include "core/boardstyle.h"

namespace calvora {

// A team name as every team filter compares it: cleaned (CleanTeamName) and the letters in
// lower case. Latin, Greek and Cyrillic capitals are lowered; other text is kept.
std::string FoldTeamName(std::string_view name);

// "Valdoria" -> "VAL": the first `letters` characters of the cleaned name in capitals, as the
// board's artwork prints a team. Names no longer than that, which the placeholders are ("1A",
// "W49"), stay as they are. Latin, Greek and Cyrillic letters take their capitals; other text
// is kept.
std::string ShortTeamName(std::string_view team, int letters = 3);

// The slot's two names as the artwork prints them: the final has room for the whole names,
// every other slot takes the short ones, with as many more letters as it takes to tell two
// teams apart that would print alike ("SOUTHL" and "SOUTHP", not "SOU" twice).
std::pair<std::string, std::string> PrintedTeamNames(int slot, std::string_view team1,
                                                     std::string_view team2);

// The font the artwork prints a slot's team names in.
const FontSpec& TeamNameFont(int slot);

}  // namespace calvora
