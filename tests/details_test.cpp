/*
 * Tests how a match's details are assembled. The shown text uses CRLF line endings and keeps the
 * feed's placeholders, while the spoken text uses newlines, states the stage and puts placeholders
 * into words. The file also tests composing details from a MatchTable filled by parsing a feed and
 * converted with a kickoff offset. A final test covers the accessible name of a board slot.
 */
#include "core/details.h"

#include <gtest/gtest.h>

namespace calvora {
namespace {

// Aggregate order: number, venue, date, time, team1, team2, team1score, team2score, matchnotes.
MatchFields fullMatch() {
    return {"17",          "Aldermoor Park, Valdstad",
            "16-06-2027",  "14.00",
            "Valdoria",    "Marovia",
            "2",           "1",
            "Late winner."};
}

// The date and time shown come from the two arguments, not from the feed's own 14.00, so "19.30"
// appears on the Date/Time line.
TEST(BuildDetailsText, FullMatch) {
    const DetailsText d =
        BuildDetailsText(fullMatch(), std::string("16-06-2027"), std::string("19.30"));
    EXPECT_EQ(d.text,
              "Match Number : 17\r\n"
              "Venue :Aldermoor Park, Valdstad\r\n"
              "Date/Time : 16-06-2027 - 19.30\r\n"
              "Valdoria vs Marovia [2 - 1]\r\n"
              "\r\n"
              "Late winner.\r\n");
    EXPECT_EQ(d.caption, "Match Number : 17");
}

// Placeholder scores pass through as "NA", and empty notes still leave their empty line. The text
// therefore ends in three CRLFs: one after the pairing, one for the blank line and one for the
// empty notes line.
TEST(BuildDetailsText, MissingPiecesKeepTheirPlaces) {
    MatchFields f = fullMatch();
    f.team1score = f.team2score = "NA";
    f.matchnotes = "";
    // No display time: the whole Date/Time line goes; no local date: the line stays, empty.
    EXPECT_EQ(BuildDetailsText(f, std::string("16-06-2027"), std::nullopt).text,
              "Match Number : 17\r\nVenue :Aldermoor Park, Valdstad\r\n"
              "Valdoria vs Marovia [NA - NA]\r\n\r\n\r\n");
    EXPECT_EQ(BuildDetailsText(f, std::nullopt, std::string("19.30")).text,
              "Match Number : 17\r\nVenue :Aldermoor Park, Valdstad\r\nDate/Time :  - 19.30\r\n"
              "Valdoria vs Marovia [NA - NA]\r\n\r\n\r\n");
}

// What a screen reader hears of the details: the stage first, placeholders in words, no blank
// lines; the shown text keeps the feed's placeholders.
TEST(BuildDetailsText, SpokenWithItsStageAndPlaceholdersInWords) {
    // The stage comes from the match number: 17 is Group A, 49 Round of 16, 63 Third place and 64
    // Final. A number such as 65 gets only "Match 65". An empty number falls back to the caption
    // text.
    const struct {
        const char *number, *team1, *team2, *notes;
        const char* name;
        const char* pairing;
    } cases[] = {
        {"17", "Valdoria", "Marovia", "Late winner.", "Group A, match 17", "Valdoria vs Marovia [NA - NA]"},
        {"49", "1A", "2B", "", "Round of 16, match 49", "group A winner vs group B runner-up [NA - NA]"},
        {"64", "W61", "W62", "", "Final, match 64", "winner of match 61 vs winner of match 62 [NA - NA]"},
        {"63", "L61", "L62", "", "Third place, match 63", "loser of match 61 vs loser of match 62 [NA - NA]"},
        // A number the board has no slot for, or none at all, has no stage.
        {"65", "A", "B", "", "Match 65", "A vs B [NA - NA]"},
        {"", "A", "B", "", "Match Number : ", "A vs B [NA - NA]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MatchFields f = fullMatch();
        f.number = c.number;
        f.team1 = c.team1;
        f.team2 = c.team2;
        f.team1score = f.team2score = "NA";
        f.matchnotes = c.notes;
        const DetailsText d = BuildDetailsText(f, std::string("16-06-2027"), std::string("19.30"));
        EXPECT_EQ(d.spokenName, c.name);
        std::string spoken = std::string(c.name) + "\nMatch Number : " + c.number +
                             "\nVenue :Aldermoor Park, Valdstad\nDate/Time : 16-06-2027 - 19.30\n" +
                             c.pairing;
        // The notes line is added only when there are notes, because the spoken text has no empty
        // lines.
        if (*c.notes) spoken += std::string("\n") + c.notes;
        EXPECT_EQ(d.spokenText, spoken);
        // The shown text contains the worded pairing only when the teams are real names
        // ("Valdoria", "A"). For placeholders it keeps "1A vs 2B" and the like, so the worded form
        // must be absent.
        EXPECT_EQ(d.text.find(c.pairing) == std::string::npos, f.team1 != "Valdoria" && f.team1 != "A");
    }
}

TEST(BuildDetailsText, EmptySkeleton) {
    const DetailsText d = BuildDetailsText(MatchFields{}, std::nullopt, std::nullopt);
    EXPECT_EQ(d.text, "Match Number : \r\nVenue :\r\n vs  [ - ]\r\n\r\n\r\n");
    EXPECT_EQ(d.caption, "Match Number : ");
}

// Stores record i under i + 1, while ComposeMatchDetails is called with 0-based indexes. Index 0
// reads back match number 1.
MatchTable tableOf(FeedDocument& doc, const std::string& matches) {
    EXPECT_TRUE(doc.parse("<matches>" + matches + "</matches>").ok());
    MatchTable table;
    const auto records = doc.matches();
    table.reset(records.size());
    for (std::size_t i = 0; i < records.size(); ++i) {
        table.store(i + 1, RecordChildren<MatchFields>(records[i]).fields());
    }
    return table;
}

// With the offset "-5.30", match 1's 18.30 plus 5 h 30 min reaches 24.00, so it shows as 00.00 on
// the next day, 12-06-2027.
TEST(ComposeMatchDetails, ReadsTheSlotsMatchAndSkipsWhatFails) {
    FeedDocument doc;
    const MatchTable table = tableOf(
        doc,
        "<match><number>1</number><venue>V</venue><date>11-06-2027</date><time>18.30</time>"
        "<team1>A</team1><team2>B</team2><team1score>NA</team1score><team2score>NA</team2score>"
        "<matchnotes></matchnotes></match>"
        "<match><number>2</number><date>11-06</date><time>14.00</time><team1>C</team1></match>"
        "<match><number>3</number><date>11-06-2027</date><time>14</time></match>");
    const KickoffOffsets india("-5.30");

    EXPECT_EQ(ComposeMatchDetails(table, 0, india).text,
              "Match Number : 1\r\nVenue :V\r\nDate/Time : 12-06-2027 - 00.00\r\n"
              "A vs B [NA - NA]\r\n\r\n\r\n");
    // A date without its year cannot be written with one; the time still shows.
    EXPECT_EQ(ComposeMatchDetails(table, 1, india).text,
              "Match Number : 2\r\nVenue :\r\nDate/Time :  - 19.30\r\nC vs  [ - ]\r\n\r\n\r\n");
    // A time that does not convert drops the line.
    EXPECT_EQ(ComposeMatchDetails(table, 2, india).text,
              "Match Number : 3\r\nVenue :\r\n vs  [ - ]\r\n\r\n\r\n");
    // Any index outside the table, and any index into an empty table, gives the same skeleton as
    // empty fields.
    const std::string skeleton = "Match Number : \r\nVenue :\r\n vs  [ - ]\r\n\r\n\r\n";
    EXPECT_EQ(ComposeMatchDetails(table, 3, india).text, skeleton);  // beyond the table
    EXPECT_EQ(ComposeMatchDetails(table, -1, india).text, skeleton);
    EXPECT_EQ(ComposeMatchDetails(MatchTable(), 5, india).text, skeleton);  // nothing loaded
    EXPECT_EQ(ComposeMatchDetails(MatchTable(), 5, india).caption, "Match Number : ");
}

// The parts are joined with ", ". A score follows its team after a space, and "not played yet"
// appears when there is no score but at least one team is named. Empty teams, dates and times are
// left out, so match 64 with nothing known is just "Final, match 64".
TEST(SlotAccessibleName, SaysWhatIsKnown) {
    const struct {
        SlotSpeech slot;
        const char* name;
    } cases[] = {
        {{17, "Valdoria", "Marovia", std::make_pair("2", "1"), "15-06", "12.30"},
         "Group A, match 17, Valdoria 2, Marovia 1, 15-06 12.30"},
        {{41, "Sable Reach", "Zephyria", std::nullopt, "21-06", "18.30"},
         "Group F, match 41, Sable Reach, Zephyria, not played yet, 21-06 18.30"},
        {{64, "", "", std::nullopt, "", ""}, "Final, match 64"},
        {{3, "A", "B", std::nullopt, "11-06", ""}, "Group B, match 3, A, B, not played yet, 11-06"},
        // Knockout placeholders in words; a played knockout keeps its scores.
        {{49, "1A", "2B", std::nullopt, "28-06", "15.30"},
         "Round of 16, match 49, group A winner, group B runner-up, not played yet, 28-06 15.30"},
        {{63, "L61", "L62", std::nullopt, "", ""},
         "Third place, match 63, loser of match 61, loser of match 62, not played yet"},
        {{57, "W49", "W50", std::make_pair("1", "0"), "04-07", "18.00"},
         "Quarter-final, match 57, winner of match 49 1, winner of match 50 0, 04-07 18.00"},
        // No stage outside the board.
        {{65, "A", "B", std::nullopt, "", ""}, "Match 65, A, B, not played yet"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SlotAccessibleName(c.slot), c.name);
    }
}

}  // namespace
}  // namespace calvora
