#include "core/boardlayout.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "core/feeddocument.h"
#include "tests/testdata.h"

namespace calvora {
namespace {

bool overlap(const Rect& a, const Rect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height &&
           b.y < a.y + a.height;
}

TEST(BoardLayout, TellingSlots) {
    const struct {
        int slot;
        int dateX, dateY, timeX, score1X, score2X, scoreY;
    } cases[] = {
        {0, 58, 160, 93, 158, 185, 160},     // match 1, group A first row
        {20, 809, 200, 844, 910, 938, 200},  // match 21, group D third row
        {21, 560, 200, 595, 659, 687, 200},  // match 22, group C third row
        {42, 58, 413, 93, 158, 185, 413},    // match 43, group E fifth row
        {40, 308, 413, 344, 410, 436, 413},  // match 41, group F fifth row
        {47, 809, 433, 844, 911, 938, 433},  // match 48, group H last row
        {48, 58, 519, 93, 158, 185, 519},    // match 49, round of 16 first row
        {62, 809, 519, 846, 911, 938, 519},  // match 63, third place
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.slot);
        const SlotGeometry g = SlotLayout(c.slot);
        EXPECT_EQ(g.date.x, c.dateX);
        EXPECT_EQ(g.date.y, c.dateY);
        EXPECT_EQ(g.time.x, c.timeX);
        EXPECT_EQ(g.score1.x, c.score1X);
        EXPECT_EQ(g.score2.x, c.score2X);
        EXPECT_EQ(g.score1.y, c.scoreY);
        EXPECT_EQ(g.date.width, 33);
        EXPECT_EQ(g.date.height, 16);
        EXPECT_EQ(g.score1.width, 17);
    }
    for (int r = 0; r < 8; ++r) EXPECT_EQ(SlotLayout(48 + r).date.y, 519 + 20 * r);
    const SlotGeometry final = SlotLayout(63);
    EXPECT_EQ(final.date.x, 698);
    EXPECT_EQ(final.date.width, 47);
    EXPECT_EQ(final.time.x, 751);
    EXPECT_EQ(final.time.width, 65);
    EXPECT_EQ(final.score1.y, 640);
    EXPECT_EQ(final.score2.x, 664);
    EXPECT_THROW(SlotLayout(64), std::out_of_range);
    EXPECT_THROW(SlotLayout(-1), std::out_of_range);
}

TEST(BoardLayout, EveryMatchOnceAndNoCellsOverlap) {
    std::set<int> seen;
    for (const BoardBlock& b : BoardBlocks()) seen.insert(b.matches.begin(), b.matches.end());
    EXPECT_EQ(seen.size(), 63u);  // all but the final
    std::vector<Rect> cells;
    for (int slot = 0; slot < 64; ++slot) {
        const SlotGeometry g = SlotLayout(slot);
        for (const Rect& r : {g.date, g.time, g.score1, g.score2}) {
            EXPECT_GE(r.x, 0);
            EXPECT_LE(r.x + r.width, kBoardWidth);
            EXPECT_LE(r.y + r.height, kBoardHeight);
            cells.push_back(r);
        }
    }
    for (std::size_t i = 0; i < cells.size(); ++i) {
        for (std::size_t j = i + 1; j < cells.size(); ++j) {
            EXPECT_FALSE(overlap(cells[i], cells[j])) << "cells " << i << " and " << j;
        }
    }
}

// The sample generator keeps its own copy of which matches each group plays; the bundled feeds
// must agree with the board's table: a group block's six matches are played by exactly the four
// teams of that group.
TEST(BoardLayout, SampleFeedsPutEachGroupsMatchesInItsBlock) {
    FeedDocument matches, teams;
    ASSERT_TRUE(matches.parse(readFile(samplePath("calvoramatches.xml"))));
    ASSERT_TRUE(teams.parse(readFile(samplePath("calvorateams.xml"))));
    std::map<std::string, std::set<std::string>> teamsOfGroup;
    for (const FeedRecord& t : teams.teams()) {
        teamsOfGroup[*t.childText("group")].insert(*t.childText("name"));
    }
    std::map<std::string, std::set<std::string>> playersOfMatch;
    for (const FeedRecord& m : matches.matches()) {
        playersOfMatch[*m.childText("number")] = {*m.childText("team1"), *m.childText("team2")};
    }
    int groups = 0;
    for (const BoardBlock& b : BoardBlocks()) {
        if (b.title.rfind("Group ", 0) != 0) continue;
        ++groups;
        SCOPED_TRACE(b.title);
        std::set<std::string> players;
        for (int number : b.matches) {
            const auto& pair = playersOfMatch[std::to_string(number)];
            players.insert(pair.begin(), pair.end());
        }
        EXPECT_EQ(players, teamsOfGroup[b.title.substr(6)]);
    }
    EXPECT_EQ(groups, 8);
}

bool inside(const Rect& inner, const Rect& outer) {
    return inner.x >= outer.x && inner.y >= outer.y &&
           inner.x + inner.width <= outer.x + outer.width &&
           inner.y + inner.height <= outer.y + outer.height;
}

// The followed team's frame goes around the whole row: number, cells and both names.
TEST(BoardLayout, ASlotsRowHoldsItsNumberCellsAndBothNames) {
    for (const BoardBlock& b : BoardBlocks()) {
        const int blockLeft = b.dateX - kBlockDateInset;
        for (std::size_t row = 0; row < b.matches.size(); ++row) {
            const int slot = b.matches[row] - 1;
            SCOPED_TRACE(slot);
            const Rect area = SlotRowArea(slot);
            const SlotGeometry g = SlotLayout(slot);
            const TeamNamePlaces names = TeamNameLayout(slot);
            // The number is printed from 4 pixels inside the block.
            const Rect number{blockLeft + 4, g.date.y, 40, 16};
            for (const Rect& r : {number, g.date, g.time, g.score1, g.score2, names.first,
                                  names.second}) {
                EXPECT_TRUE(inside(r, area));
            }
            // Inside the block's outline, and clear of the next row's.
            EXPECT_GT(area.x, blockLeft);
            EXPECT_LT(area.x + area.width, blockLeft + kBlockWidth);
            if (row + 1 < b.matches.size()) {
                EXPECT_FALSE(overlap(area, SlotRowArea(b.matches[row + 1] - 1)));
            }
        }
    }
    const Rect final = SlotRowArea(63);
    const SlotGeometry g = SlotLayout(63);
    const TeamNamePlaces names = TeamNameLayout(63);
    for (const Rect& r : {g.date, g.time, g.score1, g.score2, names.first, names.second,
                          kFinalFirstNameLine}) {
        EXPECT_TRUE(inside(r, final));
    }
    EXPECT_TRUE(inside(final, kFinalBlock));
}

}  // namespace
}  // namespace calvora
