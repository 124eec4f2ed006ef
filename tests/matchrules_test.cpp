/*
 * Checks the match rules as tables of inputs and expected outputs. The first table runs one row of
 * raw feed text through cleaning, case folding, the short name and the spoken form together, so
 * every reader of a team name gets the same name. Later tests cover placeholder parsing and its
 * bounds, the stage of each match number, when a match counts as having a result, and whether a
 * team plays in a match. Each loop sets SCOPED_TRACE, so a failing row names its input.
 */
#include "core/matchrules.h"

#include <gtest/gtest.h>

#include "core/teamname.h"

namespace calvora {
namespace {

// Cleaning trims both ends and turns each inner run of spaces, tabs, CR or LF into one space, so
// "Kestrel \n Isles" becomes "Kestrel Isles". The short name is the first three characters in
// capitals, or the whole name when it is shorter, as "1A" shows. Blank input gives empty text from
// all four functions.
TEST(MatchRules, OneNameRuleForEveryReader) {
    const struct {
        const char* written;
        const char* clean;
        const char* folded;
        const char* shortName;
        const char* words;
    } cases[] = {
        {"Valdoria", "Valdoria", "valdoria", "VAL", "Valdoria"},
        {"  Valdoria\n  ", "Valdoria", "valdoria", "VAL", "Valdoria"},
        {"\tKestrel   Isles\r\n", "Kestrel Isles", "kestrel isles", "KES", "Kestrel Isles"},
        {"Kestrel \n Isles", "Kestrel Isles", "kestrel isles", "KES", "Kestrel Isles"},
        {" 1A ", "1A", "1a", "1A", "group A winner"},
        {"\n W49\n", "W49", "w49", "W49", "winner of match 49"},
        {"", "", "", "", ""},
        {" \n\t ", "", "", "", ""},
        {"\xc3\x89mera", "\xc3\x89mera", "\xc3\xa9mera", "\xc3\x89ME", "\xc3\x89mera"},
    };
    // In the last row the expected short name is three characters long, not three bytes, so
    // multi-byte text must be cut by character.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.written);
        EXPECT_EQ(c.clean, CleanTeamName(c.written));
        EXPECT_EQ(c.folded, FoldTeamName(c.written));
        EXPECT_EQ(c.shortName, ShortTeamName(c.written));
        EXPECT_EQ(c.words, TeamInWords(c.written));
    }
}

// A placeholder is either a place from 1 to 4 followed by a capital group letter from A to H, as
// in 2B, or W or L followed by a knockout match from 49 to 64 in digits only. Anything else, such
// as W6, W490 or a lowercase 1a, is a plain team, and its words are the text as given.
TEST(MatchRules, PlaceholdersAndTheirWords) {
    const struct {
        const char* team;
        const char* words;  // null: not a placeholder, said as written
    } cases[] = {
        {"1A", "group A winner"},
        {"2B", "group B runner-up"},
        {"3C", "group C third"},
        {"4H", "group H fourth"},
        {"W49", "winner of match 49"},
        {"W64", "winner of match 64"},
        {"L61", "loser of match 61"},
        {"L49", "loser of match 49"},
        // Bounds: no such group, place or knockout match.
        {"5A", nullptr},
        {"0A", nullptr},
        {"1I", nullptr},
        {"1a", nullptr},
        {"A1", nullptr},
        {"W48", nullptr},
        {"W65", nullptr},
        {"L48", nullptr},
        {"W1", nullptr},
        {"L100", nullptr},
        {"W6", nullptr},
        {"W490", nullptr},
        {"X50", nullptr},
        {"W4a", nullptr},
        {"Wal", nullptr},
        {"USA", nullptr},
        {"Valdoria", nullptr},
        {"", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.team);
        EXPECT_EQ(c.words != nullptr, IsPlaceholderTeam(c.team));
        EXPECT_EQ(c.words ? c.words : c.team, TeamInWords(c.team));
    }
    // ParsePlaceholder splits the same text into a kind and its parts: a group place fills group
    // and place, and a winner or loser fills match.
    const std::optional<Placeholder> place = ParsePlaceholder("2D");
    ASSERT_TRUE(place);
    EXPECT_EQ(Placeholder::GroupPlace, place->kind);
    EXPECT_EQ('D', place->group);
    EXPECT_EQ(2, place->place);
    const std::optional<Placeholder> loser = ParsePlaceholder("L62");
    ASSERT_TRUE(loser);
    EXPECT_EQ(Placeholder::Loser, loser->kind);
    EXPECT_EQ(62, loser->match);
}

// Group matches 1 to 48 do not follow the groups in number order (21 is D, 22 is C). Numbers
// outside 1 to 64, zero and negatives included, give an empty stage.
TEST(MatchRules, StageOfEachMatch) {
    const struct {
        long long match;
        const char* stage;
    } cases[] = {
        {1, "Group A"},     {17, "Group A"},       {21, "Group D"},       {22, "Group C"},
        {41, "Group F"},    {43, "Group E"},       {48, "Group H"},       {49, "Round of 16"},
        {56, "Round of 16"}, {57, "Quarter-final"}, {60, "Quarter-final"}, {61, "Semi-final"},
        {62, "Semi-final"}, {63, "Third place"},   {64, "Final"},         {0, ""},
        {65, ""},           {-1, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.match);
        EXPECT_EQ(c.stage, StageName(c.match));
    }
}

// A score counts as missing only when it is empty or exactly NA; a trailing space or lower case
// makes it a score. Both overloads must agree on every row.
TEST(MatchRules, HasAResultOnlyWithBothScores) {
    const struct {
        const char *score1, *score2;
        bool result;
    } cases[] = {
        {"2", "1", true}, {"0", "0", true},  {"NA", "1", false}, {"2", "NA", false},
        {"NA", "NA", false}, {"NA ", "1", true}, {"", "1", false}, {"2", "", false},
        {"", "", false},     {"na", "1", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.score1) + "-" + c.score2);
        EXPECT_EQ(c.result, HasResult(c.score1, c.score2));
        MatchFields match;
        match.team1score = c.score1;
        match.team2score = c.score2;
        EXPECT_EQ(c.result, HasResult(match));
    }
}

// The team is passed already folded, while each side is cleaned and folded before comparing. An
// empty name never matches, even against a side left empty.
TEST(MatchRules, ATeamsMatchesOnEitherSide) {
    MatchFields match;
    match.team1 = " Valdoria ";
    match.team2 = "Kestrel\n Isles";
    EXPECT_TRUE(PlaysIn(match, FoldTeamName("VALDORIA")));
    EXPECT_TRUE(PlaysIn(match, FoldTeamName("kestrel isles")));
    EXPECT_FALSE(PlaysIn(match, FoldTeamName("Marovia")));
    EXPECT_FALSE(PlaysIn(match, ""));
    match.team1 = "";
    EXPECT_FALSE(PlaysIn(match, ""));
}

}  // namespace
}  // namespace calvora
