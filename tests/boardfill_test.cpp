#include "boardfill.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>

#include "testdata.h"

namespace calvora {
namespace {

struct RecordingBoard : BoardSink {
    std::array<std::optional<std::string>, kSlotCount> date, time, score1, score2;
    void setDateCell(int slot, const std::string& text) override { date.at(slot) = text; }
    void setTimeCell(int slot, const std::string& text) override { time.at(slot) = text; }
    void setScores(int slot, const std::string& first, const std::string& second) override {
        score1.at(slot) = first;
        score2.at(slot) = second;
    }
    int filledDates() const {
        int n = 0;
        for (const auto& d : date) n += d.has_value();
        return n;
    }
};

std::string match(const std::string& number, const std::string& time = "14.00",
                  const std::string& s1 = "2", const std::string& s2 = "1",
                  const std::string& date = "11-06-2027") {
    return "<match><number>" + number + "</number><venue>V</venue><date>" + date + "</date><time>" +
           time + "</time><team1>A</team1><team2>B</team2><team1score>" + s1 +
           "</team1score><team2score>" + s2 + "</team2score></match>";
}

FeedDocument parse(const std::string& matches) {
    FeedDocument doc;
    EXPECT_TRUE(doc.parse("<tournament><matches>" + matches + "</matches></tournament>").ok);
    return doc;
}

const KickoffOffsets kIndia("-5.30");

TEST(FillBoard, SampleTournamentFillsEverySlot) {
    FeedDocument doc;
    ASSERT_TRUE(doc.parse(readFile(samplePath("calvoramatches.xml"))).ok);
    RecordingBoard board;
    MatchTable nodes;
    const FillResult result = FillBoard(doc, kIndia, board, nodes);
    EXPECT_TRUE(result.complete) << result.stopReason;
    EXPECT_EQ(result.matchesFilled, 64);
    EXPECT_EQ(nodes.size(), 64u);
    EXPECT_EQ(board.filledDates(), 64);
    EXPECT_EQ(board.date[0], "11-06");
    EXPECT_EQ(board.time[0], "17.00");  // 11.30 UTC
    EXPECT_EQ(board.time[3], "00.30");  // 19.00 UTC, past local midnight
    EXPECT_EQ(board.date[3], "12-06");
    EXPECT_EQ(board.date[63], "10-07");  // the final at 18.30 UTC on 09-07
    for (int slot = 0; slot < kSlotCount; ++slot) {
        SCOPED_TRACE(slot);
        EXPECT_EQ(board.score1[slot].has_value(), slot < 40);
        EXPECT_EQ(nodes.at(slot + 1).childText("number"), std::to_string(slot + 1));
    }
}

TEST(FillBoard, OrderOfElementsDoesNotMatterAndNumbersPickTheSlot) {
    const FeedDocument doc = parse(match("3", "10.00") + match("1", "11.00") + match("2", "12.00"));
    RecordingBoard board;
    MatchTable nodes;
    EXPECT_TRUE(FillBoard(doc, KickoffOffsets("0.0"), board, nodes).complete);
    EXPECT_EQ(board.time[0], "11.00");
    EXPECT_EQ(board.time[1], "12.00");
    EXPECT_EQ(board.time[2], "10.00");
    EXPECT_EQ(nodes.at(3).childText("time"), "10.00");
    EXPECT_FALSE(board.date[3]);
}

TEST(FillBoard, FewerMatchesLeaveLaterSlotsEmpty) {
    std::string feed;
    for (int i = 1; i <= 48; ++i) feed += match(std::to_string(i));
    const FeedDocument doc = parse(feed);
    RecordingBoard board;
    MatchTable nodes;
    EXPECT_TRUE(FillBoard(doc, kIndia, board, nodes).complete);
    EXPECT_EQ(board.filledDates(), 48);
    EXPECT_EQ(nodes.size(), 48u);
    EXPECT_FALSE(nodes.has(49));
}

TEST(FillBoard, NumbersAboveTheCountStopAtTheFirstElement) {
    std::string feed;
    for (int i = 55; i <= 64; ++i) feed += match(std::to_string(i));
    const FeedDocument doc = parse(feed);
    RecordingBoard board;
    MatchTable nodes;
    const FillResult result = FillBoard(doc, kIndia, board, nodes);
    EXPECT_FALSE(result.complete);
    EXPECT_EQ(result.matchesFilled, 0);
    EXPECT_EQ(board.filledDates(), 0);
    EXPECT_EQ(nodes.size(), 10u);
    for (int i = 1; i <= 10; ++i) EXPECT_FALSE(nodes.has(i));
}

TEST(FillBoard, EmptyListFillsNothing) {
    const FeedDocument doc = parse("");
    RecordingBoard board;
    MatchTable nodes;
    EXPECT_TRUE(FillBoard(doc, kIndia, board, nodes).complete);
    EXPECT_EQ(nodes.size(), 0u);
    EXPECT_EQ(board.filledDates(), 0);
}

// A bad second match: the first stays filled, the third gets nothing, and of the bad one
// exactly what its earlier steps wrote.
TEST(FillBoard, FirstFailingStepEndsTheFillingAndKeepsEarlierWrites) {
    const std::string good = match("2");
    auto without = [&](const std::string& element) {
        std::string m = good;
        const auto from = m.find("<" + element + ">");
        const auto to = m.find("</" + element + ">") + element.size() + 3;
        return m.erase(from, to - from);
    };
    const struct {
        const char* what;
        std::string bad;
        bool filed, dated, timed;
    } cases[] = {
        {"no number", without("number"), false, false, false},
        {"number with a sign", match("+2"), false, false, false},
        {"number with blanks", match(" 2"), false, false, false},
        {"fractional number", match("2.0"), false, false, false},
        {"empty number", match(""), false, false, false},
        {"number zero", match("0"), false, false, false},
        {"number above the count", match("4"), false, false, false},
        {"no venue", without("venue"), true, false, false},
        {"no date", without("date"), true, false, false},
        {"no time", without("time"), true, false, false},
        {"time without minutes", match("2", "14"), true, false, false},
        {"date without dashes", match("2", "14.00", "2", "1", "11062027"), true, false, false},
        {"bad day on a day change", match("2", "20.00", "2", "1", "x-06-2027"), true, false, false},
        {"no team1", without("team1"), true, true, true},
        {"no team2", without("team2"), true, true, true},
        {"no team1score", without("team1score"), true, true, true},
        {"no team2score", without("team2score"), true, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const FeedDocument doc = parse(match("1") + c.bad + match("3"));
        RecordingBoard board;
        MatchTable nodes;
        const FillResult result = FillBoard(doc, kIndia, board, nodes);
        EXPECT_FALSE(result.complete);
        EXPECT_EQ(result.matchesFilled, 1);
        EXPECT_EQ(board.date[0], "11-06");
        EXPECT_EQ(board.score1[0], "2");
        EXPECT_EQ(nodes.has(2), c.filed);
        EXPECT_EQ(board.date[1].has_value(), c.dated);
        EXPECT_EQ(board.time[1].has_value(), c.timed);
        EXPECT_FALSE(board.score1[1]);
        EXPECT_FALSE(board.date[2]);
        EXPECT_FALSE(nodes.has(3));
    }
}

TEST(FillBoard, NumberWithoutSlotIsFiledButWritesNoCell) {
    std::string feed;
    for (int i = 1; i <= 66; ++i) feed += match(std::to_string(i == 2 ? 65 : i));
    const FeedDocument doc = parse(feed);
    RecordingBoard board;
    MatchTable nodes;
    const FillResult result = FillBoard(doc, kIndia, board, nodes);
    EXPECT_FALSE(result.complete);
    EXPECT_EQ(result.matchesFilled, 1);
    EXPECT_TRUE(nodes.has(65));
    EXPECT_EQ(board.filledDates(), 1);
}

TEST(FillBoard, MissingNotesDoNotMatter) {
    const FeedDocument doc = parse(match("1"));  // the helper writes no matchnotes
    RecordingBoard board;
    MatchTable nodes;
    EXPECT_TRUE(FillBoard(doc, kIndia, board, nodes).complete);
}

TEST(FillBoard, ScoresShowOnlyWhenNeitherIsTheExactPlaceholder) {
    const struct {
        const char* s1;
        const char* s2;
        bool shown;
    } cases[] = {
        {"2", "1", true},  {"NA", "NA", false}, {"NA", "0", false}, {"0", "NA", false},
        {"na", "1", true}, {"Na", "nA", true},  {"", "", true},     {"NA ", "1", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.s1) + " / " + c.s2);
        const FeedDocument doc = parse(match("1", "14.00", c.s1, c.s2));
        RecordingBoard board;
        MatchTable nodes;
        EXPECT_TRUE(FillBoard(doc, kIndia, board, nodes).complete);
        EXPECT_EQ(board.score1[0].has_value(), c.shown);
        if (c.shown) {
            EXPECT_EQ(board.score1[0], c.s1);
            EXPECT_EQ(board.score2[0], c.s2);
        }
    }
}

TEST(FillBoard, LaterDuplicateOverwritesButScoresOnlyWithAResult) {
    const FeedDocument doc = parse(match("1", "10.00", "3", "0") + match("1", "12.00", "NA", "NA"));
    RecordingBoard board;
    MatchTable nodes;
    EXPECT_TRUE(FillBoard(doc, KickoffOffsets("0.0"), board, nodes).complete);
    EXPECT_EQ(board.time[0], "12.00");
    EXPECT_EQ(board.score1[0], "3");
    EXPECT_EQ(nodes.at(1).childText("time"), "12.00");
}

TEST(FillBoard, EachKickoffUsesTheOffsetOfItsOwnInstant) {
    // A zone like New York: 4.0 in summer, 5.0 in winter. The start-up offset only serves
    // kick-offs without a calendar instant.
    std::vector<std::int64_t> asked;
    const KickoffOffsets offsets("9.0", [&](std::int64_t instant) {
        asked.push_back(instant);
        return instant < 1825000000 ? std::string("4.0") : std::string("5.0");
    });
    const FeedDocument doc = parse(match("1", "14.00", "NA", "NA", "11-06-2027") +
                                   match("2", "14.00", "NA", "NA", "11-12-2027") +
                                   match("3", "14.00", "NA", "NA", "11-06"));
    RecordingBoard board;
    MatchTable nodes;
    EXPECT_TRUE(FillBoard(doc, offsets, board, nodes).complete);
    EXPECT_EQ(board.time[0], "10.00");
    EXPECT_EQ(board.time[1], "09.00");
    EXPECT_EQ(board.time[2], "05.00");
    EXPECT_EQ(asked.size(), 2u);
}

}  // namespace
}  // namespace calvora
