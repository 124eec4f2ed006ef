#pragma once

namespace calvora {

// What the status lines of the board and the points table say; the trouble text ends with a
// blank, and both windows use it.
inline constexpr const char* kWaitingText = "Please Wait. Synchronizing Game Info...";
inline constexpr const char* kPointsWaitingText = "Please Wait. Synchronizing Point Table...";
inline constexpr const char* kTroubleText = "Trouble in Synchronizing Game Info... ";
// The points table's page could not be written: the feed itself was fine.
inline constexpr const char* kPageTroubleText = "Trouble in Saving Point Table... ";

}  // namespace calvora
