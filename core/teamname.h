#pragma once

#include <string>
#include <string_view>

#include "core/boardstyle.h"

namespace calvora {

// A team name as the calendar's team filter compares it: blanks around it dropped and the
// letters in lower case. Latin, Greek and Cyrillic capitals are lowered; other text is kept.
std::string FoldTeamName(std::string_view name);

// "Valdoria" -> "VAL": the first three characters in capitals, as the board's artwork prints a
// team. Texts of three characters or fewer, which the placeholders are ("1A", "W49"), stay as
// they are. Latin, Greek and Cyrillic letters take their capitals; other text is kept.
std::string ShortTeamName(std::string_view team);

// The name as the artwork prints it in a slot: the final has room for the whole name, every
// other slot takes the short one.
std::string PrintedTeamName(int slot, std::string_view team);

// The font the artwork prints a slot's team names in.
const FontSpec& TeamNameFont(int slot);

// Whether a team text stands for a team not yet known: a place in a group ("1A" to "4H") or
// the winner or loser of a knock-out match ("W49", "L61").
bool IsPlaceholderTeam(std::string_view team);

}  // namespace calvora
