// The followed team's slots and the results a synchronisation brings, as pure functions.
#include <gtest/gtest.h>

#include <vector>

#include "core/details.h"
#include "core/followedteam.h"
#include "core/resultchanges.h"

namespace calvora {
namespace {

// Builds one match's fields. The number is stored as text, and the venue is derived from it, so
// match 3 gets "Venue 3" as CarriesTheVenueAndBearsTablesOfOtherSizes expects. Both scores default
// to "NA", which these tests treat as no result yet.
MatchFields match(int number, const std::string& team1, const std::string& team2,
                  const std::string& score1 = "NA", const std::string& score2 = "NA") {
    MatchFields f;
    f.number = std::to_string(number);
    f.venue = "Venue " + f.number;
    f.team1 = team1;
    f.team2 = team2;
    f.team1score = score1;
    f.team2score = score2;
    return f;
}

// Resets a table to the given size, then stores each match under the number parsed back from its
// text, so match(17, ...) lands at key 17. std::stoul would throw on text that is not a number,
// but match() always writes digits.
MatchTable table(const std::vector<MatchFields>& matches, std::size_t size = 64) {
    MatchTable t;
    t.reset(size);
    for (const MatchFields& m : matches) t.store(std::stoul(m.number), m);
    return t;
}

// Turns the per-slot marks from FollowedSlots into the indexes that are set. It scans from 0 up to
// kSlotCount - 1, so the list is ascending and can be compared with a literal vector.
std::vector<int> followed(const MatchTable& t, const std::string& team) {
    std::vector<int> marked;
    const auto marks = FollowedSlots(t, team);
    for (int k = 0; k < kSlotCount; ++k) {
        if (marks[k]) marked.push_back(k);
    }
    return marked;
}

// Slots count from zero while match numbers start at 1: match 1 is slot 0, 17 is slot 16, and 50
// is slot 49. Match 64's "Valdoriana" starts with the followed name but is not marked. A slot is
// marked only for the whole name after trimming, with case ignored.
TEST(FollowedSlots, ExactNameAfterTrimmingWithoutCase) {
    const MatchTable t =
        table({match(1, "Valdoria", "Kestrel"), match(17, "Marovia", "Valdoria"),
               match(49, "1A", "2B"), match(50, "Valdoria", "2D"), match(64, "W61", "Valdoriana")});
    const struct {
        const char* team;
        std::vector<int> marked;
    } cases[] = {
        // valid
        {"Valdoria", {0, 16, 49}},
        {"  vALDORIA\t", {0, 16, 49}},
        {"marovia", {16}},
        {"1A", {48}},  // a placeholder is a name like any other
        // bounds
        {"", {}},
        {"   ", {}},
        // no such team
        {"Valdori", {}},
        {"Val doria", {}},
        {"Atlantis", {}},
    };
    // SCOPED_TRACE prints the typed team beside any failing expectation in this loop.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.team);
        EXPECT_EQ(c.marked, followed(t, c.team));
    }
    // A default-constructed table has no matches, so nothing can be marked.
    EXPECT_EQ(std::vector<int>{}, followed(MatchTable(), "Valdoria"));
}

// The fields are the match number, both teams, the score pair, then date and time text, and the
// yourTeam flag. ", your team" is appended last and only while the flag is true; match 17 is
// spoken as Group A.
TEST(FollowedSlots, AScreenReaderHearsYourTeamLast) {
    SlotSpeech slot{17, "Valdoria", "Marovia", std::make_pair("2", "1"), "15-06", "12.30", true};
    EXPECT_EQ("Group A, match 17, Valdoria 2, Marovia 1, 15-06 12.30, your team", SlotAccessibleName(slot));
    slot.yourTeam = false;
    EXPECT_EQ("Group A, match 17, Valdoria 2, Marovia 1, 15-06 12.30", SlotAccessibleName(slot));
}

// With a limit of 3, three changes become one sentence each, and four collapse into the single
// line "4 new results". No changes give no lines. Placeholders are spelled out: "1A" becomes
// "group A winner", "2B" "group B runner-up", "W61" "winner of match 61".
TEST(SpokenResults, EachInWordsOrTheirCountPastTheMost) {
    const auto result = [](long long n, const char* t1, const char* t2, const char* s1, const char* s2) {
        ResultChange c;
        c.matchNumber = n;
        c.team1 = t1;
        c.team2 = t2;
        c.score1 = s1;
        c.score2 = s2;
        return c;
    };
    const std::vector<ResultChange> three{result(41, "Sable Reach", "Zephyria", "3", "2"),
                                          result(49, "1A", "2B", "1", "0"),
                                          result(64, "W61", "W62", "0", "2")};
    EXPECT_EQ((std::vector<std::string>{"New result: Group F, match 41, Sable Reach 3, Zephyria 2",
                                        "New result: Round of 16, match 49, group A winner 1, group B runner-up 0",
                                        "New result: Final, match 64, winner of match 61 0, winner of match 62 2"}),
              SpokenResults(three, 3));
    std::vector<ResultChange> four = three;
    four.push_back(result(1, "Valdoria", "Kestrel Isles", "0", "1"));
    EXPECT_EQ(std::vector<std::string>{"4 new results"}, SpokenResults(four, 3));
    EXPECT_EQ(std::vector<std::string>{}, SpokenResults({}, 3));
}

// A change counts only when both scores of the new table are present and differ from before, or
// the teams differ. "NA" or an empty score on either side means no result, while a lower-case "na"
// is taken as a score. A withdrawn result is not reported. Changes come in match-number order. A
// followed team, trimmed and without case, keeps only matches where it plays on either side.
TEST(ChangedResults, NewAndChangedResultsOnly) {
    const MatchFields before17 = match(17, "Valdoria", "Marovia");
    const struct {
        const char* name;
        std::vector<MatchFields> before, after;
        std::optional<std::string> team;
        std::vector<std::string> summaries;
    } cases[] = {
        {"a new result",
         {before17},
         {match(17, "Valdoria", "Marovia", "2", "1")},
         {},
         {"Group A \xC2\xB7 Match 17: Valdoria 2\xE2\x80\x93"
          "1 Marovia"}},
        {"only the second team's score corrected",
         {match(17, "Valdoria", "Marovia", "2", "1")},
         {match(17, "Valdoria", "Marovia", "2", "2")},
         {},
         {"Group A \xC2\xB7 Match 17: Valdoria 2\xE2\x80\x93"
          "2 Marovia"}},
        {"only the first team's score corrected",
         {match(17, "Valdoria", "Marovia", "2", "1")},
         {match(17, "Valdoria", "Marovia", "3", "1")},
         {},
         {"Group A \xC2\xB7 Match 17: Valdoria 3\xE2\x80\x93"
          "1 Marovia"}},
        {"the scores swapped",
         {match(17, "Valdoria", "Marovia", "2", "1")},
         {match(17, "Valdoria", "Marovia", "1", "2")},
         {},
         {"Group A \xC2\xB7 Match 17: Valdoria 1\xE2\x80\x93"
          "2 Marovia"}},
        {"a knockout match, its teams in words",
         {},
         {match(57, "W49", "Valdoria", "0", "1")},
         {},
         {"Quarter-final \xC2\xB7 Match 57: winner of match 49 0\xE2\x80\x93"
          "1 Valdoria"}},
        {"renamed teams with the same score",
         {match(49, "1A", "2B", "1", "0")},
         {match(49, "Valdoria", "Kestrel", "1", "0")},
         {},
         {"Round of 16 \xC2\xB7 Match 49: Valdoria 1\xE2\x80\x93"
          "0 Kestrel"}},
        {"a match not filed before",
         {},
         {match(5, "A", "B", "0", "0")},
         {},
         {"Group C \xC2\xB7 Match 5: A 0\xE2\x80\x93"
          "0 B"}},
        {"in match-number order",
         {},
         {match(30, "C", "D", "3", "0"), match(2, "A", "B", "1", "1")},
         {},
         {"Group A \xC2\xB7 Match 2: A 1\xE2\x80\x93"
          "1 B",
          "Group G \xC2\xB7 Match 30: C 3\xE2\x80\x93"
          "0 D"}},
        // nothing to tell
        {"unchanged", {match(17, "V", "M", "2", "1")}, {match(17, "V", "M", "2", "1")}, {}, {}},
        {"still no result", {before17}, {before17}, {}, {}},
        {"a withdrawn result", {match(17, "V", "M", "2", "1")}, {match(17, "V", "M")}, {}, {}},
        {"one score only", {before17}, {match(17, "Valdoria", "Marovia", "2", "NA")}, {}, {}},
        {"an empty score", {before17}, {match(17, "Valdoria", "Marovia", "", "1")}, {}, {}},
        {"a lower-case na is a score",
         {before17},
         {match(17, "V", "M", "na", "1")},
         {},
         {"Group A \xC2\xB7 Match 17: V na\xE2\x80\x93"
          "1 M"}},
        // the followed team
        {"the team's match",
         {},
         {match(17, "Valdoria", "Marovia", "2", "1"), match(18, "Ostra", "Kestrel", "0", "2")},
         std::string(" valdoria "),
         {"Group A \xC2\xB7 Match 17: Valdoria 2\xE2\x80\x93"
          "1 Marovia"}},
        {"the team as second team",
         {},
         {match(17, "Valdoria", "Marovia", "2", "1")},
         std::string("MAROVIA"),
         {"Group A \xC2\xB7 Match 17: Valdoria 2\xE2\x80\x93"
          "1 Marovia"}},
        {"another team's match",
         {},
         {match(18, "Ostra", "Kestrel", "0", "2")},
         std::string("Valdoria"),
         {}},
    };
    // Both tables take table()'s default size. Each change is rendered with ResultSummary so whole
    // lines are compared.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> summaries;
        for (const ResultChange& change : ChangedResults(table(c.before), table(c.after), c.team)) {
            summaries.push_back(ResultSummary(change));
        }
        EXPECT_EQ(c.summaries, summaries);
    }
}

// The old table holds 3 entries and the new one 64; match 3 fits in both and its venue travels
// into the change. When the new table is empty, nothing is reported, so a match that disappears is
// not a change.
TEST(ChangedResults, CarriesTheVenueAndBearsTablesOfOtherSizes) {
    const auto changes = ChangedResults(table({match(3, "A", "B")}, 3),
                                        table({match(3, "A", "B", "1", "0")}, 64), std::nullopt);
    ASSERT_EQ(1u, changes.size());
    EXPECT_EQ(3, changes[0].matchNumber);
    EXPECT_EQ("Venue 3", changes[0].venue);
    EXPECT_TRUE(
        ChangedResults(table({match(3, "A", "B", "1", "0")}, 64), MatchTable(), std::nullopt)
            .empty());
}

// A whole name matches after case is ignored and runs of spaces are collapsed, as " sable   REACH
// " shows. Three letters pick a team when only one name starts with them: "val" finds Valdoria,
// but "SOU" fits two teams, so both are offered and none is chosen. Misspellings offer their
// closest team. "South" is neither a whole name nor three letters and is near no name, so it gets
// nothing. Placeholders match only by their whole name and are never offered.
TEST(FindTeam, TheFeedsNameOrTheShortNameElseTheClosest) {
    const std::vector<std::string> teams{"Valdoria",    "Marovia",    "1A",        "W49",
                                         "Sable Reach", "South Lorn", "South Pell"};
    const struct {
        const char* typed;
        std::optional<std::string> team;
        std::vector<std::string> closest;
    } cases[] = {
        // valid
        {"Valdoria", "Valdoria", {}},
        {" sable   REACH ", "Sable Reach", {}},
        {"val", "Valdoria", {}},
        {"SAB", "Sable Reach", {}},
        {"1a", "1A", {}},  // a placeholder by its whole name
        {"w49", "W49", {}},
        // not one team
        {"SOU", std::nullopt, {"South Lorn", "South Pell"}},
        {"Valdorria", std::nullopt, {"Valdoria"}},
        {"Sable Raech", std::nullopt, {"Sable Reach"}},
        {"South Lom", std::nullopt, {"South Lorn"}},
        {"South", std::nullopt, {}},
        {"Atlantis", std::nullopt, {}},
        {"1B", std::nullopt, {}},  // placeholders are never suggested
        {"", std::nullopt, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        const TeamLookup lookup = FindTeam(teams, c.typed);
        EXPECT_EQ(c.team, lookup.team);
        EXPECT_EQ(c.closest, lookup.closest);
    }
    // TeamsOf trims each name and lists every team once, in the order first met. Empty names are
    // skipped and placeholders such as "1A" are kept.
    EXPECT_EQ(std::vector<std::string>({"Valdoria", "Marovia", "1A"}),
              TeamsOf(table({match(1, " Valdoria ", "Marovia"), match(17, "Marovia", "Valdoria"),
                             match(49, "1A", "")})));
}

// The typed name is quoted trimmed. Suggestions are joined with commas and a final "or": one is
// given alone, two as "A or B", three as "A, B or C".
TEST(FindTeam, NoTeamTextNamesTheClosest) {
    EXPECT_EQ("no team 'Atlantis' in the feed", NoTeamText(" Atlantis ", {}));
    EXPECT_EQ("no team 'Valdorria' in the feed; did you mean Valdoria?",
              NoTeamText("Valdorria", {"Valdoria"}));
    EXPECT_EQ("no team 'MAR' in the feed; did you mean Marovia or Maravia?",
              NoTeamText("MAR", {"Marovia", "Maravia"}));
    EXPECT_EQ("no team 'x' in the feed; did you mean A, B or C?", NoTeamText("x", {"A", "B", "C"}));
}

}  // namespace
}  // namespace calvora
