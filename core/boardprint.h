#pragma once

#include <array>
#include <string>
#include <vector>

#include "core/boardfill.h"
#include "core/boardlayout.h"

namespace calvora {

// What one slot's row of the artwork prints.
struct SlotPrint {
    std::string date, time;      // dd-mm and the feed's kick-off time, under the slot's cells
    std::string team1, team2;    // as printed: PrintedTeamNames
    std::string feed1, feed2;    // the names they were printed from, cleaned
};

// Every text of the board's artwork that a feed decides.
struct BoardPrint {
    std::string title;     // "INTERNATIONAL FOOTBALL TOURNAMENT 2027"
    std::string subtitle;  // "Fixtures and results  ·  64 matches  ·  11 June to 9 July"
    std::array<SlotPrint, kSlotCount> rows;
};

// Every match element of the feed filed under its number, 1 to 64, for what reads a feed without
// filling a board (the artwork tool); a number outside that range, one that does not read or a
// repeated one is left out.
MatchTable FileMatches(const FeedDocument& matchDoc);

// What the program's own artwork prints: the demo tournament it was drawn from.
const BoardPrint& ProgramArtworkPrint();

// Whose text a side holding a placeholder ("1A", "W49") prints: the feed's, as the artwork tool
// draws a feed, or the picture's, which the board keeps since its picture draws the bracket.
enum class Placeholders { FromFeed, FromPicture };

// What the artwork shows for these matches over `picture`, what the picture prints: each team
// the feed names, the title's year and the subtitle's first and last match days. A slot the feed
// does not have prints as in the picture; so do the titles while no date reads.
BoardPrint PrintBoard(const MatchTable& matches, const BoardPrint& picture,
                      Placeholders placeholders);

// The places of the artwork whose printing differs between the two: the title lines, and each
// team name's place (TeamNameLayout; the final's with its line above, kFinalFirstNameLine). The
// dates and times lie under the slots' cells, which hide them.
std::vector<Rect> ChangedPlaces(const BoardPrint& from, const BoardPrint& to);

}  // namespace calvora
