/*
 * Checks the team name helpers against fixed tables, each case run under SCOPED_TRACE so that a
 * failure names its input. ShortTeamName abbreviates by characters, not bytes. PrintedTeamNames
 * prints whole names for the final and lengthens abbreviations that would print alike, and
 * TeamNameFont picks the final's font. TeamNameLayout places the names beside the score boxes that
 * SlotLayout gives each slot.
 */
#include "core/teamname.h"

#include <gtest/gtest.h>

#include "core/boardfill.h"
#include "core/boardlayout.h"

namespace calvora {
namespace {

TEST(TeamNames, ShortNames) {
    // Longer names become their first three characters in capitals, and a capital may be longer
    // than its letter: in "ßabc" the first three characters are ß, a and b, giving "SS", "A" and
    // "B", so "SSAB". Each byte that is not UTF-8 counts as one character shown as U+FFFD, so
    // "\xff\xfeabc" gives two of them and "A".
    const struct {
        const char* team;
        const char* expected;
    } cases[] = {
        // Names
        {"Valdoria", "VAL"},
        {"Kestrel Isles", "KES"},
        {"mistral bay", "MIS"},
        {"Tirh", "TIR"},
        // Three characters or fewer stay, placeholders among them
        {"1A", "1A"},
        {"W49", "W49"},
        {"L61", "L61"},
        {"Ulv", "Ulv"},
        {"", ""},
        // Characters, not bytes
        {"\xc3\x85land", "\xc3\x85LA"},       // Åland
        {"\xc3\xb6sterreich", "\xc3\x96ST"},  // österreich
        {"\xc5\x82\xc3\xb3"
         "d\xc5\xba",
         "\xc5\x81\xc3\x93"
         "D"},                                       // łódź
        {"\xc3\xa9t\xc3\xa9", "\xc3\xa9t\xc3\xa9"},  // été: three characters
        {"\xc3\x9f"
         "abc",
         "SSAB"},  // ß becomes two capitals
        {"\xd1\x80\xd0\xbe\xd1\x81\xd1\x81\xd0\xb8\xd1\x8f", "\xd0\xa0\xd0\x9e\xd0\xa1"},  // россия
        // Bytes that are not UTF-8 (which a parsed feed never holds) count as characters
        {"\xff\xfe"
         "abc",
         "\xef\xbf\xbd\xef\xbf\xbd"
         "A"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.team);
        EXPECT_EQ(c.expected, ShortTeamName(c.team));
    }
}

TEST(TeamNames, TheFinalPrintsWholeNames) {
    using Names = std::pair<std::string, std::string>;
    // In the final, names print whole, trimmed and with the double space made single: " Mistral
    // Bay\n" gives "Mistral Bay".
    EXPECT_EQ(Names("Mistral Bay", "Kestrel Isles"),
              PrintedTeamNames(kSlotCount - 1, " Mistral  Bay\n", "Kestrel Isles"));
    EXPECT_EQ(Names("MIS", "KES"), PrintedTeamNames(kSlotCount - 2, "Mistral Bay", "Kestrel Isles"));
    EXPECT_EQ(Names("KES", "MIS"), PrintedTeamNames(0, "Kestrel Isles", "Mistral Bay"));
    // Fonts are compared by address, so TeamNameFont must return one of the two shared font
    // objects themselves.
    EXPECT_EQ(&kFinalTeamNameFont, &TeamNameFont(kSlotCount - 1));
    EXPECT_EQ(&kTeamNameFont, &TeamNameFont(kSlotCount - 2));
}

TEST(TeamNames, TwoTeamsThatWouldPrintAlikeGetMoreLetters) {
    using Names = std::pair<std::string, std::string>;
    // When the two abbreviations match, both get more characters until they differ. "Southland"
    // and "South Reach" agree up to "SOUTH", so the sixth character, L or a space, parts them.
    // "Sol", at three characters, stays as written while "Solace" gives "SOL". Names that are
    // equal apart from case stay at three capitals.
    const struct {
        const char *team1, *team2;
        Names printed;
    } cases[] = {
        {"Southland", "South Reach", {"SOUTHL", "SOUTH "}},
        {"South Reach", "Southland", {"SOUTH ", "SOUTHL"}},
        {"Marovia", "Maroon Coast", {"MAROV", "MAROO"}},
        {"Sol", "Solace", {"Sol", "SOL"}},
        // The same team twice, or in another case, is not told apart.
        {"Valdoria", "Valdoria", {"VAL", "VAL"}},
        {"Valdoria", "VALDORIA", {"VAL", "VAL"}},
        {"Valdoria", "Marovia", {"VAL", "MAR"}},
        {"", "", {"", ""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.team1) + " / " + c.team2);
        EXPECT_EQ(c.printed, PrintedTeamNames(5, c.team1, c.team2));
    }
}

// Rectangles are half-open, so two that only touch, where one's x plus width equals the other's x,
// do not overlap.
bool overlap(const Rect& a, const Rect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height &&
           b.y < a.y + a.height;
}

TEST(TeamNames, PlacesLieBesideTheScoreBoxes) {
    // Round of 16 first row and the final, as the artwork has always printed them.
    const TeamNamePlaces r16 = TeamNameLayout(48);
    EXPECT_EQ(128, r16.first.x);
    EXPECT_EQ(519, r16.first.y);
    EXPECT_EQ(27, r16.first.width);
    EXPECT_EQ(17, r16.first.height);
    EXPECT_EQ(205, r16.second.x);
    EXPECT_EQ(37, r16.second.width);
    const TeamNamePlaces final = TeamNameLayout(63);
    EXPECT_EQ(588, final.first.x);
    EXPECT_EQ(640, final.first.y);
    EXPECT_EQ(46, final.first.width);
    EXPECT_EQ(685, final.second.x);
    EXPECT_EQ(139, final.second.width);

    for (int slot = 0; slot < kSlotCount; ++slot) {
        SCOPED_TRACE(slot);
        const SlotGeometry g = SlotLayout(slot);
        const TeamNamePlaces p = TeamNameLayout(slot);
        EXPECT_GT(p.first.width, 20);
        EXPECT_GT(p.second.width, 20);
        // With the numbers above, slot 48's first name spans x 128 to 155, so its first score box
        // must start at 155 or later. Its second name starts at 205, so the second score box must
        // end by 205.
        EXPECT_LE(p.first.x + p.first.width, g.score1.x);
        EXPECT_GE(p.second.x, g.score2.x + g.score2.width);
        for (const Rect& name : {p.first, p.second}) {
            for (const Rect& cell : {g.date, g.time, g.score1, g.score2}) {
                EXPECT_FALSE(overlap(name, cell));
            }
            EXPECT_LE(name.x + name.width, kBoardWidth);
        }
    }
}

}  // namespace
}  // namespace calvora
