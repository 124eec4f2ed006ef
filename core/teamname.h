#pragma once

#include <string>
#include <string_view>

namespace calvora {

// A team name as the calendar's team filter compares it: blanks around it dropped and the
// letters in lower case. Latin, Greek and Cyrillic capitals are lowered; other text is kept.
std::string FoldTeamName(std::string_view name);

}  // namespace calvora
