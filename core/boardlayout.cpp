/*
 * Turns a slot number into fixed pixel rectangles on the board. SlotLayout looks up the slot's
 * match number in the rows of the BoardBlocks table and places it by the block's column positions
 * and its row index; the final, slot 63, has rectangles of its own. TeamNameLayout and SlotRowArea
 * start from SlotLayout, so they share its slot range.
 */
#include "core/boardlayout.h"

#include <stdexcept>

namespace calvora {

const std::vector<BoardBlock>& BoardBlocks() {
    // Fields in order: title, match numbers, then the x positions of the date, time and two score
    // columns, then the first row's y. The table is built once, on the first call, and its blocks
    // cover matches 1 to 63.
    static const std::vector<BoardBlock> blocks = {
        {"Group A", {1, 2, 17, 18, 33, 34}, 58, 93, 158, 185, 160},
        {"Group B", {3, 4, 19, 20, 35, 36}, 308, 344, 410, 436, 160},
        {"Group C", {5, 6, 22, 23, 37, 38}, 560, 595, 659, 687, 160},
        {"Group D", {7, 8, 21, 24, 39, 40}, 809, 844, 910, 938, 160},
        {"Group E", {9, 10, 25, 26, 43, 44}, 58, 93, 158, 185, 333},
        {"Group F", {11, 12, 27, 28, 41, 42}, 308, 344, 410, 436, 333},
        {"Group G", {13, 14, 29, 30, 45, 46}, 560, 595, 659, 687, 333},
        {"Group H", {15, 16, 31, 32, 47, 48}, 809, 844, 911, 938, 333},
        {"Round of 16", {49, 50, 51, 52, 53, 54, 55, 56}, 58, 93, 158, 185, 519},
        {"Quarter-finals", {57, 58, 59, 60}, 308, 345, 409, 436, 519},
        {"Semi-finals", {61, 62}, 560, 597, 663, 688, 519},
        {"Third place", {63}, 809, 846, 911, 938, 519},
    };
    return blocks;
}

SlotGeometry SlotLayout(int slot) {
    if (slot == 63) {  // the final has a block of its own
        return {{698, 600, 47, 21}, {751, 600, 65, 21}, {638, 640, 17, 17}, {664, 640, 17, 17}};
    }
    const int match = slot + 1;
    for (const BoardBlock& b : BoardBlocks()) {
        for (std::size_t row = 0; row < b.matches.size(); ++row) {
            if (b.matches[row] != match) continue;
            // E.g. match 17, in row 2 of Group A: y = 160 + 2 × 20 = 200, giving a date box of
            // {58, 200, 33, 16}.
            const int y = b.firstRowY + static_cast<int>(row) * kRowPitch;
            return {{b.dateX, y, kCellWidth, kCellHeight},
                    {b.timeX, y, kCellWidth, kCellHeight},
                    {b.score1X, y, kScoreSize, kScoreSize},
                    {b.score2X, y, kScoreSize, kScoreSize}};
        }
    }
    throw std::out_of_range("no match slot " + std::to_string(slot));
}

TeamNamePlaces TeamNameLayout(int slot) {
    const SlotGeometry g = SlotLayout(slot);
    constexpr int kNameHeight = 17;
    if (slot == 63) {
        // For the final: blockRight = 582 + 246 − 1 = 827; the second name starts at 664 + 17 + 4
        // = 685 and is 827 − 664 − 24 = 139 wide.
        const int blockRight = kFinalBlock.x + kFinalBlock.width - 1;
        const int secondLeft = g.score2.x + kScoreSize + 4;
        return {{kFinalBlock.x + 6, g.score1.y, g.score1.x - kFinalBlock.x - 10, kNameHeight},
                {secondLeft, g.score2.y, blockRight - g.score2.x - 24, kNameHeight}};
    }
    // For a Group A row: the frame's right edge is 58 − 48 + 236 = 246, and the first name runs
    // from 93 + 33 + 2 = 128 for 27 pixels, ending 3 pixels before its score box.
    const int blockRight = g.date.x - kBlockDateInset + kBlockWidth;
    const int firstLeft = g.time.x + g.time.width + 2;
    const int secondLeft = g.score2.x + kScoreSize + 3;
    return {{firstLeft, g.date.y, g.score1.x - 3 - firstLeft, kNameHeight},
            {secondLeft, g.date.y, blockRight - 4 - secondLeft, kNameHeight}};
}

Rect SlotRowArea(int slot) {
    const SlotGeometry g = SlotLayout(slot);
    if (slot == 63) {
        const int top = g.date.y - 2, bottom = g.score1.y + kScoreSize + 1;
        return {kFinalBlock.x + 3, top, kFinalBlock.width - 6, bottom - top};
    }
    const int blockLeft = g.date.x - kBlockDateInset;
    return {blockLeft + 2, g.date.y - 1, kBlockWidth - 4, kScoreSize + 2};
}

}  // namespace calvora
