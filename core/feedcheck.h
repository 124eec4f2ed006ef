#pragma once

#include <string>
#include <vector>

#include "core/publish.h"

namespace calvora {

// Every problem of a tournament's two feeds, one line each, naming the feed or the match or team
// and the element: where the board stops filling and why, kick-offs that do not convert, a
// teams feed the points table cannot show, results the rules cannot read, standings and
// knockout slots that disagree with the results. Both feeds are read as the viewer reads them.
// Empty when the feeds are sound.
std::vector<std::string> CheckFeeds(const FeedTexts& feeds);

}  // namespace calvora
