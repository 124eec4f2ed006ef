#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/feeddocument.h"
#include "core/records.h"
#include "core/standings.h"

namespace calvora {

// A fault in a feed: the match or team, the element and what is wrong, for one line.
struct FeedProblem {
    std::string where;  // "match 17", "team 3 (Valdoria)", "group A"
    std::string field;  // the element, or empty
    std::string what;
    std::string line() const {
        return field.empty() ? where + ": " + what : where + ", " + field + ": " + what;
    }
};

// A match element as the publisher reads it, with the elements it may edit. The nodes belong
// to the matches feed's document.
struct TournamentMatch {
    long long number = 0;
    pugi::xml_node element, team1Node, team2Node, score1Node, score2Node, notesNode;
    std::vector<pugi::xml_node> winnerNodes;
    std::string team1, team2, score1, score2;  // as written
    std::optional<std::string> winner;         // the first winner element's text
    std::optional<std::string> notes;          // set by a change, to be written
    bool knockout() const { return KnockoutPairingOf(number) != nullptr; }
};

struct TournamentTeam {
    pugi::xml_node element;
    TeamRecord record;
};

// Both feeds as the publisher and the check read them.
struct Tournament {
    std::vector<TournamentMatch> matches;  // feed order
    std::vector<TournamentTeam> teams;     // feed order
    std::map<long long, std::size_t> byNumber;
    TournamentMatch* match(long long number);
    const TournamentMatch* match(long long number) const;
};

// Reads the match and team elements. A record the publisher cannot use (a number that is not
// whole or is given twice, a missing team or score element, a team without one of its ten
// elements) is a problem; the other records are read.
std::vector<FeedProblem> ReadTournament(const FeedDocument& matchDoc, const FeedDocument& teamDoc,
                                        Tournament& out);

// The goals of a match with a result; none for "NA" in both scores or for scores that are
// neither (which ResultProblems names).
std::optional<std::pair<std::int64_t, std::int64_t>> Goals(const TournamentMatch& match);

// Faults of the results themselves: scores that are neither two whole numbers nor "NA" twice, a
// level knockout result without a winner of its two teams, a group match whose teams are not two
// teams of one group of the teams feed, two teams of one name.
std::vector<FeedProblem> ResultProblems(const Tournament& tournament);

// What the results decide.
struct Resolution {
    // Every group of the teams feed in the order it first appears, its table in standing order.
    std::vector<std::pair<std::string, std::vector<StandingRow>>> groups;
    // Each knockout match's two slots: the team the results decide, or the placeholder.
    std::map<long long, std::pair<std::string, std::string>> slots;
};

// The standings and the bracket that the results give. A group's first and second are decided
// once every pair of its teams has played; a winner or loser once that match's teams are decided
// and it has a result.
Resolution Resolve(const Tournament& tournament);

}  // namespace calvora
