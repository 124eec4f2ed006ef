/*
 * Tests for the publisher: how group tables are ranked, how knockout slots follow from results,
 * how a score is read, how a change is written into the two feed texts, how element byte spans are
 * found, and how the feeds are checked. Most tests build both feeds from plain values with the
 * fixture helpers. They pass the feeds and one FeedChange to PublishChange, then compare the
 * returned texts byte for byte with feeds written from the values expected by hand. Refusals are
 * checked by their kind and their one-line message, and CheckFeeds by its list of lines.
 */
#include "core/publish.h"

#include <gtest/gtest.h>

#include "core/feedcheck.h"
#include "core/feedspans.h"
#include "core/standings.h"
#include "core/tournament.h"
#include "tests/publishfixture.h"

namespace calvora {
namespace {

using fixture::FinalTeams;
using fixture::GroupsPlayed;
using fixture::MatchesFeed;
using fixture::MatchNumbered;
using fixture::TeamsFeed;

// Flattens a table into one string, one "team played won draw lost gfor gagaint points; " entry
// per row in the order given, so one comparison checks both the order and every value; no rows
// give an empty string.
std::string describeRows(const std::vector<StandingRow>& rows) {
    std::string out;
    for (const StandingRow& r : rows) {
        out += r.team + " " + std::to_string(r.played) + " " + std::to_string(r.won) + " " +
               std::to_string(r.draw) + " " + std::to_string(r.lost) + " " +
               std::to_string(r.gfor) + " " + std::to_string(r.gagaint) + " " +
               std::to_string(r.points) + "; ";
    }
    return out;
}

// Each case's table lists the rows in the expected standing order. In the second case A (3-0), B
// (1-0) and C (2-1) all beat D for 3 points; A leads on goal difference +3, and C, level with B on
// +1, goes ahead because it scored 2 goals to B's 1.
TEST(GroupStandings, TieBreaks) {
    const std::vector<std::string> teams = {"A", "B", "C", "D"};
    const struct {
        const char* name;
        std::vector<PlayedMatch> results;
        const char* table;  // team played won draw lost gfor gagaint points; ...
    } cases[] = {
        {"no results: the given order",
         {},
         "A 0 0 0 0 0 0 0; B 0 0 0 0 0 0 0; C 0 0 0 0 0 0 0; "
         "D 0 0 0 0 0 0 0; "},
        {"points, then goal difference, then goals scored",
         {{"A", "D", 3, 0}, {"B", "D", 1, 0}, {"D", "C", 1, 2}},
         "A 1 1 0 0 3 0 3; C 1 1 0 0 2 1 3; B 1 1 0 0 1 0 3; D 3 0 0 3 1 6 0; "},
        {"goal difference before goals scored",
         {{"B", "D", 2, 0}, {"A", "D", 3, 2}},
         "B 1 1 0 0 2 0 3; A 1 1 0 0 3 2 3; C 0 0 0 0 0 0 0; D 2 0 0 2 2 5 0; "},
        {"a draw is one point each, a win three",
         {{"C", "B", 1, 1}, {"D", "A", 0, 2}},
         "A 1 1 0 0 2 0 3; B 1 0 1 0 1 1 1; C 1 0 1 0 1 1 1; D 1 0 0 1 0 2 0; "},
        {"head to head: B beat A, level on the three overall",
         {{"B", "A", 1, 0}, {"A", "C", 2, 1}, {"B", "D", 1, 2}},
         "D 1 1 0 0 2 1 3; B 2 1 0 1 2 2 3; A 2 1 0 1 2 2 3; C 1 0 0 1 1 2 0; "},
        {"three level among themselves too: the given order",
         {{"B", "A", 1, 0}, {"A", "C", 1, 0}, {"C", "B", 1, 0}},
         "A 2 1 0 1 1 1 3; B 2 1 0 1 1 1 3; C 2 1 0 1 1 1 3; D 0 0 0 0 0 0 0; "},
        {"head to head over the level teams' matches only",
         // A, B and C level overall (D has more goals); among the three C beat A and drew with
         // B, A beat B.
         {{"C", "A", 1, 0},
          {"A", "B", 1, 0},
          {"B", "C", 0, 0},
          {"D", "C", 2, 1},
          {"A", "D", 1, 1},
          {"B", "D", 2, 1}},
         "D 3 1 1 1 4 4 4; C 3 1 1 1 2 2 4; A 3 1 1 1 2 2 4; B 3 1 1 1 2 2 4; "},
        {"a result naming a team outside the group is not counted",
         {{"A", "X", 5, 0}, {"B", "A", 1, 0}},
         "B 1 1 0 0 1 0 3; C 0 0 0 0 0 0 0; D 0 0 0 0 0 0 0; A 1 0 0 1 0 1 0; "},
    };
    // SCOPED_TRACE tags any failure with the case's name, since all cases share the one EXPECT_EQ.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(describeRows(GroupStandings(teams, c.results)), c.table);
    }
}

// Every group played with the teams finishing in the order listed (the team listed first wins
// each match 1-0), every knockout match won 1-0 by its team1 but match 49, level and won by its
// team2: the whole bracket down to the third-place match and the final.
TEST(Resolve, TheWholeBracket) {
    // Eight groups of four teams, named by group letter and position, each playing six matches
    // that finish the group in the listed order, followed by the whole knockout bracket.
    Tournament t;
    long long number = 0;
    // Index pairs into the group's four teams; the team with the lower index wins 1-0, so {3, 1}
    // is a win for the group's second team.
    const int pairs[6][2] = {{0, 1}, {2, 3}, {0, 2}, {3, 1}, {3, 0}, {1, 2}};
    for (char g = 'A'; g <= 'H'; ++g) {
        const std::string group(1, g);
        for (int i = 1; i <= 4; ++i) {
            // The last field is a running count from 1 over all teams, given as text.
            t.teams.push_back({{},
                               {group + std::to_string(i), group, "", "", "", "", "", "", "",
                                std::to_string(t.teams.size() + 1)}});
        }
        for (const auto& p : pairs) {
            TournamentMatch m;
            // Group matches are numbered 1 to 48 in group order, six per group.
            m.number = ++number;
            const bool firstBetter = p[0] < p[1];
            m.team1 = group + std::to_string(p[0] + 1);
            m.team2 = group + std::to_string(p[1] + 1);
            m.score1 = firstBetter ? "1" : "0";
            m.score2 = firstBetter ? "0" : "1";
            t.matches.push_back(m);
        }
    }
    // byNumber has to map each match number to its index in t.matches before Resolve is called;
    // here only the 48 group matches are known.
    const Resolution groupsOnly = [&] {
        for (std::size_t i = 0; i < t.matches.size(); ++i) t.byNumber[t.matches[i].number] = i;
        return Resolve(t);
    }();
    // Knockout matches not in the feed yet: their slots still follow from the groups.
    EXPECT_EQ(groupsOnly.slots.at(49), std::make_pair(std::string("A1"), std::string("B2")));
    EXPECT_EQ(groupsOnly.slots.at(57), std::make_pair(std::string("W49"), std::string("W50")));

    // Each knockout match gets the teams that Resolve gives for its slot with the matches played
    // so far. Team1 wins 1-0, except match 49, which ends 1-1 with team2 named as the winner. For
    // example, 49 A1 v B2 goes to B2 and 50 to C1, so 57 becomes B2 v C1.
    for (const KnockoutPairing& p : kBracket) {
        // Each match's teams as the bracket decides them so far, then its result.
        t.byNumber[p.match] = t.matches.size();
        TournamentMatch m;
        m.number = p.match;
        m.team1 = Resolve(t).slots.at(p.match).first;
        m.team2 = Resolve(t).slots.at(p.match).second;
        m.score1 = "1";
        m.score2 = p.match == 49 ? "1" : "0";
        if (p.match == 49) m.winner = m.team2;
        t.matches.push_back(m);
    }
    // The level match 49 names its winner, so none of the results built here counts as a problem.
    EXPECT_TRUE(ResultProblems(t).empty());
    const Resolution all = Resolve(t);
    const std::pair<long long, std::pair<const char*, const char*>> expected[] = {
        {49, {"A1", "B2"}}, {50, {"C1", "D2"}}, {51, {"B1", "A2"}}, {52, {"D1", "C2"}},
        {53, {"E1", "F2"}}, {54, {"G1", "H2"}}, {55, {"F1", "E2"}}, {56, {"H1", "G2"}},
        {57, {"B2", "C1"}}, {58, {"E1", "G1"}}, {59, {"B1", "D1"}}, {60, {"F1", "H1"}},
        {61, {"B2", "E1"}}, {62, {"B1", "F1"}}, {63, {"E1", "F1"}}, {64, {"B2", "B1"}},
    };
    for (const auto& [match, teams] : expected) {
        SCOPED_TRACE(match);
        EXPECT_EQ(all.slots.at(match),
                  std::make_pair(std::string(teams.first), std::string(teams.second)));
    }
    // The semi-final 61 taken back: its winner's and loser's slots wait again.
    t.matches[t.byNumber.at(61)].score1 = t.matches[t.byNumber.at(61)].score2 = "NA";
    const Resolution open = Resolve(t);
    EXPECT_EQ(open.slots.at(63), std::make_pair(std::string("L61"), std::string("F1")));
    EXPECT_EQ(open.slots.at(64), std::make_pair(std::string("W61"), std::string("B1")));
}

// Leading zeros are read, as in "10-03". Signs, spaces, other separators, decimals, a third part
// and the ten-digit number are all refused.
TEST(ReadScore, WholeNumbersFromZeroUp) {
    using Goals = std::pair<std::int64_t, std::int64_t>;
    EXPECT_EQ(ReadScore("2-1"), Goals(2, 1));
    EXPECT_EQ(ReadScore("0-0"), Goals(0, 0));
    EXPECT_EQ(ReadScore("10-03"), Goals(10, 3));
    for (const char* bad : {"", "2", "2-", "-1", "-1-0", "1--1", "2:1", "a-b", "1-2-3", " 1-2",
                            "1.5-2", "1-+2", "1234567890-0"}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(ReadScore(bad), std::nullopt);
    }
}

// Writes both feed texts from values, the matches first and the teams second, as FeedTexts
// expects.
FeedTexts feeds(const std::vector<fixture::Match>& matches,
                const std::vector<fixture::Team>& teams) {
    return {MatchesFeed(matches), TeamsFeed(teams)};
}

// A refusal fails the test and prints its message. The input is then returned unchanged, so the
// following steps still run.
FeedTexts apply(const FeedTexts& in, const FeedChange& change) {
    const auto out = PublishChange(in, change);
    EXPECT_TRUE(out.hasValue()) << (out ? "" : out.error().message());
    return out ? *out : in;
}

// Compares the two texts separately, so a failure names the feed that differs.
void expectFeeds(const FeedTexts& actual, const FeedTexts& expected) {
    EXPECT_EQ(actual.matches, expected.matches);
    EXPECT_EQ(actual.teams, expected.teams);
}

// Every result of the groups in turn, from none: the standings at the end are the ones worked
// out by hand, each group's rows in standing order with their ids, and the knockout slots hold
// the groups' first and second.
TEST(PublishChange, ResultsOneByOneGiveTheStandingsAndTheBracket) {
    // Starts with no results and with teams listed in an order that no result gives, so reaching
    // FinalTeams shows that the rows were reordered as well as filled in. GroupResults is a
    // std::map, so the results go in by ascending match number.
    FeedTexts now = feeds(fixture::Unplayed(), fixture::UnplayedTeams());
    for (const auto& [number, goals] : fixture::GroupResults()) {
        now = apply(now, SetResult{number, goals.first, goals.second, {}, {}});
    }
    // The expected matches also have slots 49 and 51 filled, with Avalon v Fyrn and Gale v Brisk.
    expectFeeds(now, feeds(GroupsPlayed(), FinalTeams()));
    EXPECT_TRUE(CheckFeeds(now).empty());
    // Nothing left to change.
    expectFeeds(apply(now, RecomputeStandings{}), now);
}

// The matches already have their results but the standings are all zero. Recomputing fills in the
// standings and replaces the placeholders of matches 49 and 51.
TEST(PublishChange, StandingsFromTheResultsAlone) {
    // Results typed in by hand: the standings and the slots follow them.
    const FeedTexts typed = feeds(GroupsPlayed(), fixture::UnplayedTeams());
    std::vector<fixture::Match> placeholders = GroupsPlayed();
    for (const auto& p : {std::pair{49, std::pair{"1A", "2B"}}, {51, {"1B", "2A"}}}) {
        MatchNumbered(placeholders, p.first).team1 = p.second.first;
        MatchNumbered(placeholders, p.first).team2 = p.second.second;
    }
    expectFeeds(apply(feeds(placeholders, fixture::UnplayedTeams()), RecomputeStandings{}),
                feeds(GroupsPlayed(), FinalTeams()));
    expectFeeds(apply(typed, RecomputeStandings{}), feeds(GroupsPlayed(), FinalTeams()));
}

// Match 49 is Avalon v Fyrn. At 1-1 the named winner Fyrn goes on to match 57's team1 slot, and at
// 2-0 Avalon does. Clearing either version gives back exactly the feeds from before the result,
// including W49 in match 57.
TEST(PublishChange, LevelKnockoutScoreTakesTheWinner) {
    const FeedTexts played = feeds(GroupsPlayed(), FinalTeams());
    std::vector<fixture::Match> expected = GroupsPlayed();
    MatchNumbered(expected, 49).score1 = "1";
    MatchNumbered(expected, 49).score2 = "1";
    MatchNumbered(expected, 49).winner = "Fyrn";
    MatchNumbered(expected, 57).team1 = "Fyrn";  // W49; W50 stays, as groups C and D are unplayed
    const FeedTexts level = apply(played, SetResult{49, 1, 1, "Fyrn", {}});
    expectFeeds(level, feeds(expected, FinalTeams()));
    EXPECT_TRUE(CheckFeeds(level).empty());

    // Corrected to a win for the other team: the winner element goes, the other team advances.
    MatchNumbered(expected, 49).score1 = "2";
    MatchNumbered(expected, 49).score2 = "0";
    MatchNumbered(expected, 49).winner.reset();
    MatchNumbered(expected, 57).team1 = "Avalon";
    const FeedTexts won = apply(level, SetResult{49, 2, 0, {}, {}});
    expectFeeds(won, feeds(expected, FinalTeams()));

    // Taken back: every byte as before the result.
    expectFeeds(apply(level, ClearResult{49}), played);
    expectFeeds(apply(won, ClearResult{49}), played);
}

// Clearing match 5 (Dunmore 1-3 Avalon) leaves group A unfinished, so 1A and 2A return as
// placeholders while group B's teams stay. Avalon drops to 2 played, 3 for, 0 against, 6 points,
// and Dunmore to 2 played, 1 for, 3 against, 1 point. Both keep their places in the list.
TEST(PublishChange, ResultTakenBackReturnsTheSlotsToTheirPlaceholders) {
    const FeedTexts played = feeds(GroupsPlayed(), FinalTeams());
    std::vector<fixture::Match> expected = GroupsPlayed();
    MatchNumbered(expected, 5).score1 = MatchNumbered(expected, 5).score2 = "NA";
    MatchNumbered(expected, 49).team1 = "1A";
    MatchNumbered(expected, 51).team2 = "2A";
    std::vector<fixture::Team> teams = FinalTeams();
    teams[0] = {4, "Avalon", "A", 2, 2, 0, 0, 3, 0, 6};
    teams[3] = {1, "Dunmore", "A", 2, 0, 1, 1, 1, 3, 1};
    expectFeeds(apply(played, ClearResult{5}), feeds(expected, teams));
    // And set again: as before.
    expectFeeds(apply(apply(played, ClearResult{5}), SetResult{5, 1, 3, {}, {}}), played);
}

// With match 12 changed from 0-2 to 1-0, Fyrn wins all three for 5-0 and 9 points, and Gale falls
// to 2-3 and 3 points, below Eske's 4. 2B becomes Eske in match 49 and 1B becomes Fyrn in match
// 51.
TEST(PublishChange, ChangedResultChangesWhoAdvances) {
    const FeedTexts played = feeds(GroupsPlayed(), FinalTeams());
    // Fyrn now beats Gale: Fyrn first, Eske second; Gale drops to third.
    std::vector<fixture::Match> expected = GroupsPlayed();
    MatchNumbered(expected, 12).score1 = "1";
    MatchNumbered(expected, 12).score2 = "0";
    MatchNumbered(expected, 49).team2 = "Eske";
    MatchNumbered(expected, 51).team1 = "Fyrn";
    std::vector<fixture::Team> teams = FinalTeams();
    teams[4] = {6, "Fyrn", "B", 3, 3, 0, 0, 5, 0, 9};
    teams[5] = {5, "Eske", "B", 3, 1, 1, 1, 2, 2, 4};
    teams[6] = {7, "Gale", "B", 3, 1, 0, 2, 2, 3, 3};
    expectFeeds(apply(played, SetResult{12, 1, 0, {}, {}}), feeds(expected, teams));
}

// knockoutPlayed has match 49 decided 2-0. A change that would alter match 49's teams, or leave
// them undecided, is therefore refused until match 49 is cleared.
TEST(PublishChange, RefusesWithOneLineAndNoChange) {
    const FeedTexts played = feeds(GroupsPlayed(), FinalTeams());
    const FeedTexts knockoutPlayed = apply(played, SetResult{49, 2, 0, {}, {}});
    const struct {
        const char* name;
        const FeedTexts& from;
        FeedChange change;
        // Each refusal is checked by both its kind and its exact one-line message.
        PublishRefusal kind;
        const char* message;
    } cases[] = {
        {"unknown match", played, SetResult{65, 1, 0, {}, {}}, PublishRefusal::UnknownMatch,
         "match 65: no such match in the matches feed"},
        {"unknown match to clear", played, ClearResult{99}, PublishRefusal::UnknownMatch,
         "match 99: no such match in the matches feed"},
        {"level knockout without a winner", played, SetResult{49, 1, 1, {}, {}},
         PublishRefusal::BadWinner,
         "match 49: a level knockout score needs --winner \"Avalon\" or \"Fyrn\""},
        {"winner not in the match", played, SetResult{49, 0, 0, "Gale", {}},
         PublishRefusal::BadWinner,
         "match 49: --winner \"Gale\" is neither \"Avalon\" nor \"Fyrn\""},
        {"winner of a score that is not level", played, SetResult{49, 2, 1, "Avalon", {}},
         PublishRefusal::BadWinner,
         "match 49: --winner is only for a level score; the team with more goals wins"},
        {"winner of a group match", played, SetResult{1, 1, 1, "Avalon", {}},
         PublishRefusal::BadWinner,
         "match 1: a group match has no winner: a level score is a draw"},
        {"knockout teams not decided", played, SetResult{57, 1, 0, {}, {}},
         PublishRefusal::NotDecided, "match 57: its teams are not decided yet (W49 v W50)"},
        {"a played knockout's team would change", knockoutPlayed, SetResult{12, 1, 0, {}, {}},
         PublishRefusal::ResultInTheWay,
         "match 49: it has a result with \"Fyrn\" as team2, which would become \"Eske\"; clear "
         "match 49 first"},
        {"a played knockout's team would be undecided", knockoutPlayed, ClearResult{5},
         PublishRefusal::ResultInTheWay,
         "match 49: it has a result, but its team1 would no longer be decided (1A); clear match "
         "49 first"},
        {"notes with a control character", played, SetResult{1, 2, 0, {}, "bell\a"},
         PublishRefusal::BadNotes, "--notes: not UTF-8 text without control characters"},
        {"notes that are not UTF-8", played, SetResult{1, 2, 0, {}, "caf\xE9"},
         PublishRefusal::BadNotes, "--notes: not UTF-8 text without control characters"},
    };
    // A refusal carries no feeds, so ASSERT stops the case before error() is read.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto out = PublishChange(c.from, c.change);
        ASSERT_FALSE(out.hasValue());
        EXPECT_EQ(out.error().kind, c.kind);
        EXPECT_EQ(out.error().message(), c.message);
    }
}

// RecomputeStandings is used because it names no match, so each refusal here comes from reading
// the damaged feed. Each case damages exactly one thing.
TEST(PublishChange, RefusesFeedsItCannotRead) {
    const FeedTexts played = feeds(GroupsPlayed(), FinalTeams());
    std::vector<fixture::Match> halfResult = GroupsPlayed();
    MatchNumbered(halfResult, 3).score2 = "NA";
    std::vector<fixture::Match> strangerInGroup = GroupsPlayed();
    MatchNumbered(strangerInGroup, 8).team2 = "Zed";
    std::vector<fixture::Match> levelWithoutWinner = GroupsPlayed();
    MatchNumbered(levelWithoutWinner, 49).score1 = MatchNumbered(levelWithoutWinner, 49).score2 =
        "1";
    std::string latin1 = played.teams;
    // Swaps the first "UTF-8", the one in the teams feed's XML declaration, for another encoding;
    // 5 is the length of "UTF-8".
    latin1.replace(latin1.find("UTF-8"), 5, "ISO-8859-1");
    const struct {
        const char* name;
        FeedTexts feeds;
        const char* message;
    } cases[] = {
        {"not well-formed",
         {played.matches.substr(0, 300), played.teams},
         "calvoramatches.xml: line 12, column 22: Start-end tags mismatch"},
        {"half a result",
         {MatchesFeed(halfResult), played.teams},
         "match 3, team2score: \"NA\" while the other score is a number"},
        {"a group team not in the teams feed",
         {MatchesFeed(strangerInGroup), played.teams},
         "match 8, team2: \"Zed\" is not a team of the teams feed"},
        {"a level knockout result without a winner",
         {MatchesFeed(levelWithoutWinner), played.teams},
         "match 49, winner: a level knockout result needs the winner, one of its teams"},
        {"not UTF-8",
         {played.matches, latin1},
         "calvorateams.xml: not UTF-8; the publisher edits UTF-8 feeds only"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto out = PublishChange(c.feeds, RecomputeStandings{});
        ASSERT_FALSE(out.hasValue());
        EXPECT_EQ(out.error().message(), c.message);
    }
    // A level knockout result in the feed is set right by giving its winner.
    const auto mended = PublishChange({MatchesFeed(levelWithoutWinner), played.teams},
                                      SetResult{49, 1, 1, "Avalon", {}});
    EXPECT_TRUE(mended.hasValue()) << (mended ? "" : mended.error().message());
}

// A feed written by hand, with comments, attributes, CDATA, tabs, Windows line ends and an
// empty-element tag: the result changes the two scores and the standings' values and order,
// and no other byte.
TEST(PublishChange, KeepsEveryByteItDoesNotChange) {
    // A byte order mark, a single-quoted declaration, CRLF line ends, a processing instruction and
    // comments, all of which must come back unchanged.
    const std::string matchesHead =
        "\xEF\xBB\xBF<?xml version='1.0'?>\r\n<!-- by hand -->\r\n<?publisher hand?>\r\n"
        "<tournament season=\"2027\"><matches>\r\n\t<!-- group A -->\r\n";
    // Each match has an attribute holding '>', an entity, a comment inside an element, notes in
    // CDATA and a space inside the team2score tag.
    const auto groupMatch = [](int n, const char* t1, const char* t2) {
        const std::string s = std::to_string(n);
        return "\t<match><number>" + s +
               "</number>  <venue note='a > b'>V&amp;V<!-- roof --></venue>"
               "<date>11-06-2027</date><time>14.00</time>\r\n\t\t<team1>" +
               std::string(t1) + "</team1><team2>" + t2 + "</team2><team1score>NA</team1score>" +
               "<team2score >NA</team2score><matchnotes><![CDATA[<b>" + s +
               "</b>]]></matchnotes></match>\r\n";
    };
    std::string matches = matchesHead;
    const char* pairs[6][2] = {{"Avalon", "Brisk"},  {"Corma", "Dunmore"},  {"Avalon", "Corma"},
                               {"Dunmore", "Brisk"}, {"Dunmore", "Avalon"}, {"Brisk", "Corma"}};
    for (int i = 0; i < 6; ++i) matches += groupMatch(i + 1, pairs[i][0], pairs[i][1]);
    matches += "</matches></tournament>\r\n<!-- end -->";
    // Match 2's first score as an empty-element tag: the publisher writes it out.
    const std::string emptyTag = "<team1score/>";
    // The search starts at match 2's number, so match 2's team1score is found and not match 1's;
    // 27 is the length of "<team1score>NA</team1score>" (12 + 2 + 13).
    const std::size_t match2 = matches.find("<number>2</number>");
    const std::size_t score2At = matches.find("<team1score>NA</team1score>", match2);
    matches.replace(score2At, 27, emptyTag);

    const auto team = [](int id, const char* name, const char* values) {
        return "<team kind=\"national\">\r\n  <id>" + std::to_string(id) + "</id><name>" + name +
               "</name>\r\n  <group>A</group><!-- " + name + " -->" + values + "</team>";
    };
    const char* zero =
        "<played>0</played><won>0</won><draw>0</draw><lost>0</lost><gfor>0</gfor>"
        "<gagaint>0</gagaint><points>0</points>";
    const std::string teamsHead = "<?xml version=\"1.0\"?><teams>\r\n  ";
    const std::string between = "\r\n  <!-- between -->\r\n  ";
    const std::string teams = teamsHead + team(1, "Dunmore", zero) + between +
                              team(2, "Corma", zero) + between + team(3, "Brisk", zero) + between +
                              team(4, "Avalon", zero) + "\r\n</teams>\r\n";

    // Match 2 is Corma v Dunmore, so a 0-3 score is a 3-0 win for Dunmore.
    const auto out = PublishChange({matches, teams}, SetResult{2, 0, 3, {}, {}});
    ASSERT_TRUE(out.hasValue()) << out.error().message();
    std::string expectedMatches = matches;
    const std::size_t at = expectedMatches.find(emptyTag);
    // The empty-element tag is written out in full with the new value in it.
    expectedMatches.replace(at, emptyTag.size(), "<team1score>0</team1score>");
    const std::size_t second = expectedMatches.find("<team2score >NA</team2score>", at);
    // 28 is the length of "<team2score >NA</team2score>". The search starts from match 2's first
    // score, so the match stays the same.
    expectedMatches.replace(second, 28, "<team2score >3</team2score>");
    EXPECT_EQ(out->matches, expectedMatches);
    // Dunmore won 3-0 against Corma: Dunmore, then Brisk and Avalon level at nought in the feed's
    // order, Corma last.
    const std::string expectedTeams =
        teamsHead +
        team(1, "Dunmore",
             "<played>1</played><won>1</won><draw>0</draw><lost>0</lost><gfor>3</gfor>"
             "<gagaint>0</gagaint><points>3</points>") +
        between + team(3, "Brisk", zero) + between + team(4, "Avalon", zero) + between +
        team(2, "Corma",
             "<played>1</played><won>0</won><draw>0</draw><lost>1</lost><gfor>0</gfor>"
             "<gagaint>3</gagaint><points>0</points>") +
        "\r\n</teams>\r\n";
    EXPECT_EQ(out->teams, expectedTeams);
}

TEST(PublishChange, NotesAreSetOrAdded) {
    std::vector<fixture::Match> matches = GroupsPlayed();
    const FeedTexts played = feeds(matches, FinalTeams());
    // Match 1 already stands 2-0 in the played feeds, so the teams feed is unchanged; the notes
    // have &, < and > escaped.
    const FeedTexts noted = apply(played, SetResult{1, 2, 0, {}, "Rain & <wind>"});
    std::string expected = played.matches;
    const std::string notes = "<matchnotes>Notes of 1</matchnotes>";
    expected.replace(expected.find(notes), notes.size(),
                     "<matchnotes>Rain &amp; &lt;wind&gt;</matchnotes>");
    EXPECT_EQ(noted.matches, expected);
    EXPECT_EQ(noted.teams, played.teams);

    // A match without a notes element gets one after its last element.
    std::string bare = played.matches;
    const std::size_t at = bare.find(notes);
    bare.erase(at, notes.size());
    // With its notes element removed, match 1's last element is team2score; the new element goes
    // right after it and before the "kept" comment, on a new line with six spaces of indent.
    const auto added = PublishChange({bare, played.teams}, SetResult{1, 2, 0, {}, "Rain"});
    ASSERT_TRUE(added.hasValue()) << added.error().message();
    std::string withNotes = bare;
    // "<number>1<" matches match 1 and not 10, 11 or 12; 13 is the length of "</team2score>".
    const std::size_t score = withNotes.find("</team2score>", withNotes.find("<number>1<")) + 13;
    withNotes.insert(score, "\n      <matchnotes>Rain</matchnotes>");
    EXPECT_EQ(added->matches, withNotes);
}

// b's attribute value holds '>', and its content holds a comment, a CDATA section and a processing
// instruction, each containing "</b>", plus a nested empty <b/>. The span still has to end at b's
// real end tag. begin and end cover the whole element, while contentBegin and contentEnd cover
// what lies between its tags.
TEST(FindElementSpan, FindsTheTagsOfParsedElements) {
    const std::string bytes =
        "\xEF\xBB\xBF<a><b x='>'>t<!-- </b> --><![CDATA[</b>]]><?p </b>?><b/><c></c></b><d/></a>";
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_buffer(bytes.data(), bytes.size()));
    const auto b = FindElementSpan(bytes, doc.child("a").child("b"));
    ASSERT_TRUE(b);
    EXPECT_EQ(bytes.substr(b->begin, b->end - b->begin),
              "<b x='>'>t<!-- </b> --><![CDATA[</b>]]><?p </b>?><b/><c></c></b>");
    EXPECT_EQ(bytes.substr(b->contentBegin, b->contentEnd - b->contentBegin),
              "t<!-- </b> --><![CDATA[</b>]]><?p </b>?><b/><c></c>");
    const auto d = FindElementSpan(bytes, doc.child("a").child("d"));
    ASSERT_TRUE(d);
    EXPECT_TRUE(d->emptyTag());
    EXPECT_EQ(bytes.substr(d->begin, d->end - d->begin), "<d/>");
    // Offsets of a document parsed from other bytes are not taken.
    EXPECT_FALSE(FindElementSpan("<zz><b>", doc.child("a").child("b")));
}

// CheckFeeds gives one line per problem, and an empty list for sound feeds.
TEST(CheckFeeds, OneLinePerProblem) {
    const std::vector<fixture::Team> teams = FinalTeams();
    std::vector<fixture::Team> wrongRow = teams;
    // Row 1 is Brisk, id 3, whose results give 3 played and 4 points.
    wrongRow[1].played = 2;
    wrongRow[1].points = 5;
    std::vector<fixture::Team> swapped = teams;
    // Swaps Gale and Fyrn; positions within a group are counted from 1, so Fyrn is "listed 1".
    std::swap(swapped[4], swapped[5]);
    std::vector<fixture::Match> wrongSlot = GroupsPlayed();
    MatchNumbered(wrongSlot, 51).team2 = "Corma";
    std::vector<fixture::Match> stranger = GroupsPlayed();
    MatchNumbered(stranger, 2).team1 = "Cormaa";
    std::string badTime = MatchesFeed(GroupsPlayed());
    // 18 is the length of "<time>14.00</time>". The search starts from match 3's number, so only
    // match 3's time is changed.
    badTime.replace(badTime.find("<time>14.00</time>", badTime.find("<number>3<")), 18,
                    "<time>14h</time>");
    std::string noId = TeamsFeed(teams);
    // Removes Corma's id, 10 bytes. Corma is the third team in the list, which the message gives
    // as "Team 3". Corma is then reported in each group match that names it: matches 2, 3 and 6.
    noId.erase(noId.find("<id>2</id>"), 10);
    const struct {
        const char* name;
        FeedTexts feeds;
        std::vector<std::string> lines;
    } cases[] = {
        {"sound", feeds(GroupsPlayed(), teams), {}},
        {"a standings row",
         feeds(GroupsPlayed(), wrongRow),
         {"team 3 (Brisk), played: \"2\" written, the results give 3",
          "team 3 (Brisk), points: \"5\" written, the results give 4"}},
        {"the order within a group",
         feeds(GroupsPlayed(), swapped),
         {"team 6 (Fyrn), group B: listed 1, the results put it 2",
          "team 7 (Gale), group B: listed 2, the results put it 1"}},
        {"a knockout slot",
         feeds(wrongSlot, teams),
         {"match 51, team2: \"Corma\" written, the results give \"Brisk\""}},
        {"a group-match team missing from the teams feed",
         feeds(stranger, teams),
         {"match 2, team1: \"Cormaa\" is not a team of the teams feed"}},
        {"a kick-off that does not convert: the board stops there",
         {badTime, TeamsFeed(teams)},
         {"calvoramatches.xml: the board stops filling at match element 3 (match 3): the "
          "kick-off date \"13-06-2027\" and time \"14h\" cannot be converted (missing part)"}},
        {"a team the points table cannot read",
         {MatchesFeed(GroupsPlayed()), noId},
         {"calvorateams.xml: the points table stops: Team 3 in the teams feed has no \"id\" "
          "element.",
          "match 2, team1: \"Corma\" is not a team of the teams feed",
          "match 3, team2: \"Corma\" is not a team of the teams feed",
          "match 6, team2: \"Corma\" is not a team of the teams feed"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CheckFeeds(c.feeds), c.lines);
    }
}

}  // namespace
}  // namespace calvora
