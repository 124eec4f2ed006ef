#pragma once

#include <array>
#include <string>
#include <vector>

namespace calvora {

struct Rect {
    int x = 0, y = 0, width = 0, height = 0;
};

// Where slot k (match k + 1) sits on the 1000 x 700 board, in pixels from its top-left corner.
struct SlotGeometry {
    Rect date, time, score1, score2;
};

// A block of the artwork: a group or a knock-out round, with its match rows top to bottom.
struct BoardBlock {
    std::string title;         // "Group A", "Round of 16", ...
    std::vector<int> matches;  // match numbers, one per row
    int dateX, timeX, score1X, score2X;
    int firstRowY;
};

inline constexpr int kBoardWidth = 1000;
inline constexpr int kBoardHeight = 700;
inline constexpr int kRowPitch = 20;
inline constexpr int kCellWidth = 33, kCellHeight = 16, kScoreSize = 17;

// A block's frame: it starts this far left of its date column.
inline constexpr int kBlockWidth = 236, kBlockDateInset = 48;
inline constexpr Rect kFinalBlock{582, 574, 246, 94};
// The final's first team where its name is too long for the place beside its score box: the
// free line between the kick-off cells and the score boxes.
inline constexpr Rect kFinalFirstNameLine{588, 622, 236, 17};

// The title and the line under it.
inline constexpr Rect kTitleLine{0, 4, kBoardWidth, 24};
inline constexpr Rect kSubtitleLine{0, 24, kBoardWidth, 16};

// The board's controls outside the match slots.
inline constexpr Rect kGroupLetterPatch{810, 291, 13, 12};  // the "H" on the eighth group's bar
inline constexpr Rect kPointsTableButton{343, 637, 104, 40};
inline constexpr Rect kInstructionText{281, 80, 349, 32};
inline constexpr Rect kStatusLine{313, 41, 352, 31};
inline constexpr Rect kCreditHotspot{464, 680, 169, 17};  // over the credit line

// Every block but the final, in board order (groups A to H, then the knock-out rounds).
const std::vector<BoardBlock>& BoardBlocks();

SlotGeometry SlotLayout(int slot);

// Where the artwork prints a slot's team names, each clipped to its rectangle and centred in
// it vertically: the first ends at its rectangle's right edge (next to the first score box),
// the second starts at its left edge.
struct TeamNamePlaces {
    Rect first, second;
};

TeamNamePlaces TeamNameLayout(int slot);

// The whole row of a slot as the artwork prints it, from the match number to the second team's
// name, inside its block's outline and one pixel clear of the rows above and below; the final's
// is the inside of its block under the title bar.
Rect SlotRowArea(int slot);

}  // namespace calvora
