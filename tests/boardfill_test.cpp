/*
 * Tests FillBoard, which reads the match elements of a parsed FeedDocument, writes date, time and
 * score cells to a BoardSink, files each match into a MatchTable and returns a FillOutcome.
 * RecordingBoard keeps each write as an optional string, so an unwritten cell stays distinct from
 * an empty one; match builds one element with defaults, and fill parses and fills in one step. The
 * cases pin the order of the steps for each element, which fault ends the filling and where, the
 * kick-off offset arithmetic, and that the first of two same-named children counts.
 */
#include "core/boardfill.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <optional>

#include "core/details.h"
#include "core/pointspage.h"
#include "tests/feededit.h"
#include "tests/testdata.h"

namespace calvora {
namespace {

// at() throws for a slot outside the board, so a stray slot write fails the test.
struct RecordingBoard : BoardSink {
    std::array<std::optional<std::string>, kSlotCount> date, time, score1, score2;
    void setDateCell(int slot, const std::string& text) override { date.at(slot) = text; }
    void setTimeCell(int slot, const std::string& text) override { time.at(slot) = text; }
    void setScores(int slot, const std::string& first, const std::string& second) override {
        score1.at(slot) = first;
        score2.at(slot) = second;
    }
    // The slots whose date was written: the tests' measure of matches that reached their cells.
    int filledDates() const {
        int n = 0;
        for (const auto& d : date) n += d.has_value();
        return n;
    }
};

// One match element with every child; by default a played match on 11-06-2027 at 14.00, 2 to 1.
std::string match(const std::string& number, const std::string& time = "14.00",
                  const std::string& s1 = "2", const std::string& s2 = "1",
                  const std::string& date = "11-06-2027") {
    return "<match><number>" + number + "</number><venue>V</venue><date>" + date + "</date><time>" +
           time + "</time><team1>A</team1><team2>B</team2><team1score>" + s1 +
           "</team1score><team2score>" + s2 + "</team2score></match>";
}

// A feed of the given match elements, filled onto a fresh board.
struct Filled {
    FeedDocument doc;
    RecordingBoard board;
    MatchTable nodes;
    FillOutcome outcome;
};

// Parses the elements inside a tournament's matches list, fills a fresh board and returns all of
// it together, so a test can still read the table after the document changes.
std::unique_ptr<Filled> fill(const std::string& matches, const KickoffOffsets& offsets) {
    auto f = std::make_unique<Filled>();
    const ParseOutcome parsed =
        f->doc.parse("<tournament><matches>" + matches + "</matches></tournament>");
    EXPECT_TRUE(parsed) << parsed.message();
    f->outcome = FillBoard(f->doc, offsets, f->board, f->nodes);
    return f;
}

// Match elements numbered from `from` to `to`, both included, each with the default children.
std::string numbered(int from, int to) {
    std::string feed;
    for (int i = from; i <= to; ++i) feed += match(std::to_string(i));
    return feed;
}

// The offset is taken from the feed's time: -5.30 adds five and a half hours, so 11.30 shows as
// 17.00.
const KickoffOffsets kIndia("-5.30");
// No shift: times show as the feed has them.
const KickoffOffsets kUtc("0.0");

TEST(FillBoard, SampleTournamentFillsEverySlot) {
    FeedDocument doc;
    ASSERT_TRUE(doc.parse(readFile(samplePath("calvoramatches.xml"))));
    RecordingBoard board;
    MatchTable nodes;
    const FillOutcome result = FillBoard(doc, kIndia, board, nodes);
    EXPECT_TRUE(result) << result.message();
    EXPECT_EQ(result.matchesFilled, 64);
    EXPECT_EQ(nodes.size(), 64u);
    EXPECT_EQ(board.filledDates(), 64);
    EXPECT_EQ(board.date[0], "11-06");
    EXPECT_EQ(board.time[0], "17.00");  // 11.30 UTC
    EXPECT_EQ(board.time[3], "00.30");  // 19.00 UTC, past local midnight
    // 19.00 plus 5.30 passes midnight, so the date moves on a day as well.
    EXPECT_EQ(board.date[3], "12-06");
    EXPECT_EQ(board.date[63], "10-07");  // the final at 18.30 UTC on 09-07
    for (int slot = 0; slot < kSlotCount; ++slot) {
        SCOPED_TRACE(slot);
        // The sample's first 40 matches carry results; the rest leave their score boxes unwritten.
        EXPECT_EQ(board.score1[slot].has_value(), slot < 40);
        ASSERT_NE(nodes.at(slot + 1), nullptr);
        EXPECT_EQ(nodes.at(slot + 1)->number, std::to_string(slot + 1));
    }
}

TEST(FillBoard, OrderOfElementsDoesNotMatterAndNumbersPickTheSlot) {
    // Elements in the order 3, 1, 2; each number picks slot number minus one, and slot 3, a fourth
    // match, stays empty.
    const auto f = fill(match("3", "10.00") + match("1", "11.00") + match("2", "12.00"), kUtc);
    EXPECT_TRUE(f->outcome);
    EXPECT_EQ(f->board.time[0], "11.00");
    EXPECT_EQ(f->board.time[1], "12.00");
    EXPECT_EQ(f->board.time[2], "10.00");
    ASSERT_NE(f->nodes.at(3), nullptr);
    EXPECT_EQ(f->nodes.at(3)->time, "10.00");
    EXPECT_FALSE(f->board.date[3]);
}

// Feeds of other shapes than the full 64: which slots fill and how the filling ends.
TEST(FillBoard, FeedShapes) {
    const std::string matchWithNotes = WithMatchField(match("1"), 1, "matchnotes", "N");
    // The table's size follows the count of match elements, while has(n) is true only for filed
    // matches: in the 55-to-64 case the size is 10 and none is filed.
    const struct {
        const char* what;
        std::string feed;
        FillStop stop;
        int filledDates;
        std::size_t tableSize;
    } cases[] = {
        {"48 matches", numbered(1, 48), FillStop::Ok, 48, 48},
        // Every number exceeds the count of 10, so the first element already ends it.
        {"10 matches numbered 55 to 64", numbered(55, 64), FillStop::NumberOutOfRange, 0, 10},
        {"an empty list", "", FillStop::Ok, 0, 0},
        {"no notes (the helper writes none)", match("1"), FillStop::Ok, 1, 1},
        {"with notes", matchWithNotes, FillStop::Ok, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto f = fill(c.feed, kIndia);
        EXPECT_EQ(f->outcome.kind, c.stop) << f->outcome.message();
        EXPECT_EQ(f->board.filledDates(), c.filledDates);
        EXPECT_EQ(f->outcome.matchesFilled, c.filledDates);
        EXPECT_EQ(f->nodes.size(), c.tableSize);
        // Here the filed numbers are always 1 up to filledDates and none beyond.
        for (int n = 1; n <= 64; ++n) EXPECT_EQ(f->nodes.has(n), n <= c.filledDates) << n;
    }
}

// A bad second match: the first stays filled, the third gets nothing, and of the bad one
// exactly what its earlier steps wrote.
TEST(FillBoard, FirstFailingStepEndsTheFillingAndKeepsEarlierWrites) {
    auto without = [](const char* element) {
        return WithMatchField(match("2"), 2, element, std::nullopt);
    };
    const FillStop missing = FillStop::MissingChild, badNumber = FillStop::NumberNotWhole,
                   range = FillStop::NumberOutOfRange, date = FillStop::DateNotConvertible;
    // filed, dated and timed tell how far the bad match got: its number filed, its date cell, its
    // time cell. Venue, date and time are checked before the cells are written and teams and
    // scores after, so a missing score still leaves date and time written.
    const struct {
        const char* what;
        std::string bad;
        FillStop stop;
        bool filed, dated, timed;
    } cases[] = {
        {"no number", without("number"), missing, false, false, false},
        {"number with a sign", match("+2"), badNumber, false, false, false},
        {"number with blanks", match(" 2"), badNumber, false, false, false},
        {"fractional number", match("2.0"), badNumber, false, false, false},
        {"empty number", match(""), badNumber, false, false, false},
        {"number zero", match("0"), range, false, false, false},
        {"number above the count", match("4"), range, false, false, false},
        {"no venue", without("venue"), missing, true, false, false},
        {"no date", without("date"), missing, true, false, false},
        {"no time", without("time"), missing, true, false, false},
        {"time without minutes", match("2", "14"), date, true, false, false},
        {"time TBD", match("2", "TBD"), date, true, false, false},
        {"date without dashes", match("2", "14.00", "2", "1", "11062027"), date, true, false,
         false},
        {"bad day on a day change", match("2", "20.00", "2", "1", "x-06-2027"), date, true, false,
         false},
        {"no team1", without("team1"), missing, true, true, true},
        {"no team2", without("team2"), missing, true, true, true},
        {"no team1score", without("team1score"), missing, true, true, true},
        {"no team2score", without("team2score"), missing, true, true, true},
    };
    // Match 1 comes before the bad one and 3 after: 1 stays filled, 3 is never reached. "Number
    // above the count" is 4 among three elements, and in the bad-day case 20.00 plus 5.30 crosses
    // midnight, so the day has to be read.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto f = fill(match("1") + c.bad + match("3"), kIndia);
        EXPECT_EQ(f->outcome.kind, c.stop) << f->outcome.message();
        // The where text starts with the element's position, match element 2.
        EXPECT_EQ(f->outcome.where.rfind("match element 2", 0), 0u) << f->outcome.where;
        EXPECT_EQ(f->outcome.matchesFilled, 1);
        EXPECT_EQ(f->board.date[0], "11-06");
        EXPECT_EQ(f->board.score1[0], "2");
        EXPECT_EQ(f->nodes.has(2), c.filed);
        EXPECT_EQ(f->board.date[1].has_value(), c.dated);
        EXPECT_EQ(f->board.time[1].has_value(), c.timed);
        EXPECT_FALSE(f->board.score1[1]);
        EXPECT_FALSE(f->board.date[2]);
        EXPECT_FALSE(f->nodes.has(3));
    }
}

TEST(FillBoard, StopReasonNamesTheMatchAndWhatStoppedIt) {
    // Element 5's time TBD stops the filling; where names both the position and the number, and
    // the description quotes the bad text.
    const auto f = fill(numbered(1, 4) + match("5", "TBD") + numbered(6, 8), kIndia);
    EXPECT_EQ(f->outcome.kind, FillStop::DateNotConvertible);
    EXPECT_EQ(f->outcome.where, "match element 5 (match 5)");
    EXPECT_NE(f->outcome.description.find("\"TBD\""), std::string::npos) << f->outcome.description;
    const auto missing = fill(WithMatchField(match("1"), 1, "venue", std::nullopt), kIndia);
    EXPECT_EQ(missing->outcome.message(), "match element 1 (match 1): no \"venue\" element");
}

TEST(FillBoard, NumberWithoutSlotIsFiledButWritesNoCell) {
    std::string feed;
    // 66 elements, so 65 is within the count, but the board's slots end at match 64: 65 is filed,
    // then NoSlot ends the filling after match 1.
    for (int i = 1; i <= 66; ++i) feed += match(std::to_string(i == 2 ? 65 : i));
    const auto f = fill(feed, kIndia);
    EXPECT_EQ(f->outcome.kind, FillStop::NoSlot);
    EXPECT_EQ(f->outcome.matchesFilled, 1);
    EXPECT_TRUE(f->nodes.has(65));
    EXPECT_EQ(f->board.filledDates(), 1);
}

TEST(FillBoard, ScoresShowOnlyWhenNeitherIsTheExactPlaceholder) {
    // Only the exact text NA, on either side, hides both scores; other letter cases and a trailing
    // blank are results. An empty score on either side hides both too.
    const struct {
        const char* s1;
        const char* s2;
        bool shown;
    } cases[] = {
        {"2", "1", true},  {"NA", "NA", false}, {"NA", "0", false}, {"0", "NA", false},
        {"na", "1", true}, {"Na", "nA", true},  {"NA ", "1", true},
        // An empty score is no result: the boxes stay as blank as they would show it.
        {"", "", false},   {"", "1", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.s1) + " / " + c.s2);
        const auto f = fill(match("1", "14.00", c.s1, c.s2), kIndia);
        EXPECT_TRUE(f->outcome);
        const auto expected = [&](const char* s) {
            return c.shown ? std::optional<std::string>(s) : std::nullopt;
        };
        EXPECT_EQ(f->board.score1[0], expected(c.s1));
        EXPECT_EQ(f->board.score2[0], expected(c.s2));
    }
}

// The filed matches are values: the details of a slot read the same after the feed document is
// gone, also for a match that stopped the filling with a child missing.
TEST(FillBoard, FiledMatchesOutliveTheirDocument) {
    // Match 2 lacks team2 and both scores, so it is filed and then stops the filling with
    // MissingChild.
    auto f = fill(match("1", "10.00", "2", "1") +
                      "<match><number>2</number><venue>V</venue><date>11-06-2027</date>"
                      "<time>12.00</time><team1>C</team1><matchnotes>n</matchnotes></match>",
                  kUtc);
    EXPECT_EQ(f->outcome.kind, FillStop::MissingChild);
    const std::string first = ComposeMatchDetails(f->nodes, 0, kUtc).text;
    const std::string second = ComposeMatchDetails(f->nodes, 1, kUtc).text;
    // Parsing another text replaces the document's elements; the details reading the same shows
    // that the table does not depend on them.
    ASSERT_TRUE(f->doc.parse("<other/>"));  // the elements they were read from are gone
    EXPECT_EQ(ComposeMatchDetails(f->nodes, 0, kUtc).text, first);
    EXPECT_EQ(ComposeMatchDetails(f->nodes, 1, kUtc).text, second);
    // Missing team2 and scores come out empty, giving "C vs  [ - ]", and the notes end the text.
    EXPECT_EQ(second,
              "Match Number : 2\r\nVenue :V\r\nDate/Time : 11-06-2027 - 12.00\r\n"
              "C vs  [ - ]\r\n\r\nn\r\n");
}

TEST(FillBoard, LaterDuplicateOverwritesButScoresOnlyWithAResult) {
    // The second match 1 replaces the time and the filed match, but its NA scores write nothing,
    // so 3 stays from the first.
    const auto f = fill(match("1", "10.00", "3", "0") + match("1", "12.00", "NA", "NA"), kUtc);
    EXPECT_TRUE(f->outcome);
    EXPECT_EQ(f->board.time[0], "12.00");
    EXPECT_EQ(f->board.score1[0], "3");
    ASSERT_NE(f->nodes.at(1), nullptr);
    EXPECT_EQ(f->nodes.at(1)->time, "12.00");
}

// The first of two same-named children counts, for the board, the details and the points page.
TEST(RecordReading, FirstOfTwoSameNamedChildrenOnEveryPath) {
    // Every child twice, the second with other values.
    const std::string twice =
        "<match><number>1</number><number>2</number><venue>V</venue><venue>W</venue>"
        "<date>11-06-2027</date><date>12-07-2027</date><time>14.00</time><time>20.00</time>"
        "<team1>A</team1><team1>X</team1><team2>B</team2><team2>Y</team2>"
        "<team1score>2</team1score><team1score>5</team1score>"
        "<team2score>1</team2score><team2score>6</team2score>"
        "<matchnotes>first</matchnotes><matchnotes>second</matchnotes></match>";
    const auto f = fill(twice, kUtc);
    EXPECT_TRUE(f->outcome) << f->outcome.message();
    EXPECT_EQ(f->board.date[0], "11-06");
    EXPECT_EQ(f->board.time[0], "14.00");
    EXPECT_EQ(f->board.score1[0], "2");
    EXPECT_EQ(f->board.score2[0], "1");
    EXPECT_EQ(ComposeMatchDetails(f->nodes, 0, kUtc).text,
              "Match Number : 1\r\nVenue :V\r\nDate/Time : 11-06-2027 - 14.00\r\n"
              "A vs B [2 - 1]\r\n\r\nfirst\r\n");

    FeedDocument teams;
    std::string team = "<team>";
    for (const char* name :
         {"id", "name", "group", "played", "won", "draw", "lost", "gfor", "gagaint", "points"}) {
        // Each team field twice, 1st and then 2nd; ReadTeams keeps the first as well.
        team += std::string("<") + name + ">1st</" + name + "><" + name + ">2nd</" + name + ">";
    }
    ASSERT_TRUE(teams.parse("<teams>" + team + "</team></teams>"));
    const auto read = ReadTeams(teams);
    ASSERT_TRUE(read) << read.error().message();
    ASSERT_EQ(read->size(), 1u);
    const TeamRecord& t = read->front();
    for (const std::string* field : {&t.id, &t.name, &t.group, &t.played, &t.won, &t.draw, &t.lost,
                                     &t.gfor, &t.gagaint, &t.points}) {
        EXPECT_EQ(*field, "1st");
    }
}

TEST(FillBoard, EachKickoffUsesTheOffsetOfItsOwnInstant) {
    // A zone like New York: 4.0 in summer, 5.0 in winter. The start-up offset only serves
    // kick-offs without a calendar instant.
    std::vector<std::int64_t> asked;
    // The callback gives the offset for an instant, 4.0 below the instant tested and 5.0 from it
    // on, and records each instant it is asked.
    const KickoffOffsets offsets("9.0", [&](std::int64_t instant) {
        asked.push_back(instant);
        return instant < 1825000000 ? std::string("4.0") : std::string("5.0");
    });
    const auto f = fill(match("1", "14.00", "NA", "NA", "11-06-2027") +
                            match("2", "14.00", "NA", "NA", "11-12-2027") +
                            match("3", "14.00", "NA", "NA", "11-06"),
                        offsets);
    EXPECT_TRUE(f->outcome);
    // 14.00 minus 4 is 10.00 for the June date and minus 5 is 09.00 for the December one; the date
    // without a year has no instant and falls back to the start-up 9.0, giving 05.00.
    EXPECT_EQ(f->board.time[0], "10.00");
    EXPECT_EQ(f->board.time[1], "09.00");
    EXPECT_EQ(f->board.time[2], "05.00");
    // Only the two kick-offs with a full date ask the callback.
    EXPECT_EQ(asked.size(), 2u);
}

}  // namespace
}  // namespace calvora
