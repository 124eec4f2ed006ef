#pragma once

namespace calvora {

// What the status lines of the board and the points table say; the trouble text ends with a
// blank, and both windows use it.
inline constexpr const char* kWaitingText = "Please Wait. Synchronizing Game Info...";
inline constexpr const char* kPointsWaitingText = "Please Wait. Synchronizing Point Table...";
inline constexpr const char* kTroubleText = "Trouble in Synchronizing Game Info... ";

}  // namespace calvora
