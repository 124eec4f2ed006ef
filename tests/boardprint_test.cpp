/*
 * Tests two steps of printing the board. FileMatches turns a parsed feed into a table with one
 * place for each slot number. PrintBoard lays that table over a base print and yields a title, a
 * subtitle and per-slot team, date and time text. ChangedPlaces then names the picture rectangles
 * whose printing differs between two prints. The tests compare the program's built-in artwork
 * print with what the demo feed prints, feed a changed tournament through it, check placeholders
 * and missing matches, and check which rectangles each kind of change touches.
 */
#include "core/boardprint.h"

#include <gtest/gtest.h>

#include "core/boardlayout.h"
#include "core/feeddocument.h"
#include "core/records.h"
#include "tests/testdata.h"

namespace calvora {
namespace {

// Parses the feed and records a failed parse as a test failure, but still builds the table from
// whatever the document holds.
MatchTable tableOf(const std::string& feed) {
    FeedDocument doc;
    EXPECT_TRUE(doc.parse(feed));
    return FileMatches(doc);
}

MatchTable sampleTable() {
    return tableOf(readFile(samplePath("calvoramatches.xml")));
}

// Compares two rectangles field by field: position and size must all match.
bool samePlace(const Rect& a, const Rect& b) {
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

TEST(FileMatches, EachNumberOfTheBoardOnce) {
    const auto match = [](const char* number, const char* team1) {
        return std::string("<match><number>") + number + "</number><team1>" + team1 +
               "</team1></match>";
    };
    const MatchTable table = tableOf("<tournament><matches>" + match("1", "First") +
                                     match("1", "Again") + match("0", "Zero") +
                                     match("65", "Past") + match("x", "Word") +
                                     match("64", "Final") + "</matches></tournament>");
    // The table is sized to the board's slot count, whatever the feed holds.
    ASSERT_EQ(static_cast<std::size_t>(kSlotCount), table.size());
    // Match 1 appears twice and the first one is kept: "First", not "Again".
    EXPECT_EQ("First", table.at(1)->team1);
    EXPECT_EQ("Final", table.at(64)->team1);
    int filed = 0;
    // Numbers 0, 65 and "x" fall outside the board and are never filed, so only 1 and 64 count,
    // giving 2.
    for (int number = 1; number <= kSlotCount; ++number) filed += table.has(number);
    EXPECT_EQ(2, filed);
}

// The program knows what its own artwork prints without reading the demo feed at start: that
// knowledge must be the demo feed's, or a plain start would draw over its own picture.
TEST(BoardPrint, TheProgramsArtworkPrintsTheDemoFeed) {
    // The fixed print the program takes its own artwork to show.
    const BoardPrint& own = ProgramArtworkPrint();
    // As the artwork tool prints the demo feed, from nothing.
    const BoardPrint demo = PrintBoard(sampleTable(), BoardPrint{}, Placeholders::FromFeed);
    EXPECT_EQ(own.title, demo.title);
    EXPECT_EQ(own.subtitle, demo.subtitle);
    for (int slot = 0; slot < kSlotCount; ++slot) {
        SCOPED_TRACE(slot);
        EXPECT_EQ(own.rows[slot].team1, demo.rows[slot].team1);
        EXPECT_EQ(own.rows[slot].team2, demo.rows[slot].team2);
        EXPECT_EQ(own.rows[slot].date, demo.rows[slot].date);
        EXPECT_EQ(own.rows[slot].time, demo.rows[slot].time);
    }
    EXPECT_TRUE(ChangedPlaces(own, demo).empty());
    // Printing the demo feed over the program's own print, keeping the picture's placeholders,
    // must also change no place. That is why a plain start redraws nothing.
    EXPECT_TRUE(
        ChangedPlaces(own, PrintBoard(sampleTable(), own, Placeholders::FromPicture)).empty());
    EXPECT_EQ("INTERNATIONAL FOOTBALL TOURNAMENT 2027", own.title);
    EXPECT_EQ("Fixtures and results  \u00b7  64 matches  \u00b7  11 June to 9 July", own.subtitle);
    EXPECT_EQ("VAL", own.rows[0].team1);
    EXPECT_EQ("KES", own.rows[0].team2);
    EXPECT_EQ("11-06", own.rows[0].date);
    EXPECT_EQ("W61", own.rows[63].team1);
}

TEST(BoardPrint, AnotherTournamentsYearDaysAndTeams) {
    std::string feed = readFile(samplePath("calvoramatches.xml"));
    // Replaces the five characters "-2027" each time they end a field (they are followed by "<"),
    // so the "<" stays. Once replaced, the text no longer matches, which ends the loop.
    for (std::size_t at; (at = feed.find("-2027<")) != std::string::npos;) feed.replace(at, 5, "-2031");
    MatchTable table = tableOf(feed);
    MatchFields first = *table.at(1);
    first.date = "09-06-2031";
    // Surrounding blanks and the newline are trimmed. The row prints the short name "NOR" and
    // keeps "Northmark" in feed1.
    first.team1 = "  Northmark\n";
    table.store(1, first);
    MatchFields last = *table.at(64);
    last.date = "02-02-2032";
    table.store(64, last);
    const BoardPrint print =
        PrintBoard(table, ProgramArtworkPrint(), Placeholders::FromPicture);
    EXPECT_EQ("INTERNATIONAL FOOTBALL TOURNAMENT 2031", print.title);
    // The subtitle's span runs from match 1's day to match 64's day, even across a year end.
    EXPECT_EQ("Fixtures and results  \u00b7  64 matches  \u00b7  9 June to 2 February",
              print.subtitle);
    EXPECT_EQ("NOR", print.rows[0].team1);
    EXPECT_EQ("Northmark", print.rows[0].feed1);
    EXPECT_EQ("KES", print.rows[0].team2);
    EXPECT_EQ("09-06", print.rows[0].date);
    // Rows the edits did not touch still print the feed's own teams.
    EXPECT_EQ("MAR", print.rows[1].team1);
}

TEST(BoardPrint, PlaceholdersAndMissingMatches) {
    MatchTable table;
    // An empty table with only match 49 stored, so every other slot falls back to the base print.
    table.reset(kSlotCount);
    MatchFields m49;
    m49.number = "49";
    m49.date = "24-06-2027";
    m49.team1 = "Valdoria";
    m49.team2 = "W50";  // a placeholder other than the picture's
    table.store(49, m49);
    const BoardPrint& own = ProgramArtworkPrint();
    const BoardPrint board = PrintBoard(table, own, Placeholders::FromPicture);
    EXPECT_EQ("VAL", board.rows[48].team1);
    // With FromPicture, the feed's placeholder "W50" gives way to the picture's own bracket text.
    EXPECT_EQ("2B", board.rows[48].team2);  // the picture's bracket
    EXPECT_EQ(own.rows[0].team1, board.rows[0].team1);  // no match 1 in the feed
    const BoardPrint tool = PrintBoard(table, own, Placeholders::FromFeed);
    EXPECT_EQ("W50", tool.rows[48].team2);
    // An empty name is what the feed says.
    m49.team1 = " ";
    table.store(49, m49);
    // A name made only of blanks prints as empty rather than falling back to the picture's name.
    EXPECT_EQ("", PrintBoard(table, own, Placeholders::FromPicture).rows[48].team1);
}

TEST(BoardPrint, ChangedPlacesAreThoseWhosePrintingDiffers) {
    const BoardPrint& own = ProgramArtworkPrint();
    // The two name rectangles of the first slot and of the final.
    const TeamNamePlaces slot0 = TeamNameLayout(0), final = TeamNameLayout(63);
    const struct {
        const char* what;
        void (*change)(BoardPrint&);
        std::vector<Rect> places;
    } cases[] = {
        {"nothing", [](BoardPrint&) {}, {}},
        {"a kick-off under its cells",
         [](BoardPrint& p) {
             p.rows[0].date = "01-01";
             p.rows[0].time = "23.59";
         },
         {}},
        {"the first team", [](BoardPrint& p) { p.rows[0].team1 = "NOR"; }, {slot0.first}},
        {"the second team", [](BoardPrint& p) { p.rows[0].team2 = "NOR"; }, {slot0.second}},
        {"the same printing from another name",
         [](BoardPrint& p) { p.rows[0].feed1 = "Valhalla"; },
         {}},
        {"the title", [](BoardPrint& p) { p.title += "1"; }, {kTitleLine, kSubtitleLine}},
        {"the subtitle", [](BoardPrint& p) { p.subtitle += "1"; }, {kTitleLine, kSubtitleLine}},
        {"the final's second team",
         [](BoardPrint& p) { p.rows[63].team2 = "Brightwater"; },
         {final.first, kFinalFirstNameLine, final.second}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        BoardPrint changed = own;
        c.change(changed);
        const std::vector<Rect> places = ChangedPlaces(own, changed);
        // Places are compared in order, so the expected lists give them in the order ChangedPlaces
        // returns them. The ASSERT stops a case whose count differs before indexing past its end.
        ASSERT_EQ(c.places.size(), places.size());
        for (std::size_t i = 0; i < places.size(); ++i) {
            EXPECT_TRUE(samePlace(c.places[i], places[i])) << i;
        }
    }
}

}  // namespace
}  // namespace calvora
