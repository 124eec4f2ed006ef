#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/boardfill.h"

namespace calvora {

// A result that a synchronisation brought: the match's texts as the new feed has them.
struct ResultChange {
    long long matchNumber = 0;
    std::string team1, team2, score1, score2, venue;
};

// The matches of `after` that have a result (both scores written, neither "NA") which
// `before` did not have for that number, or had with other scores or teams; in match-number
// order. `team`, when given, keeps the matches that team plays (compared as FoldTeamName
// does). A withdrawn result is no change to tell.
std::vector<ResultChange> ChangedResults(const MatchTable& before, const MatchTable& after,
                                         const std::optional<std::string>& team);

// What a screen reader is told of the results a synchronisation brought: each in words, "New
// result: Group F, match 41, Sable Reach 3, Zephyria 2", or past `most` results, their count,
// "5 new results". Nothing when there are none.
std::vector<std::string> SpokenResults(const std::vector<ResultChange>& changes, std::size_t most);

// The match and its result as MatchSummary words them: "Group A · Match 17: Valdoria 2–1 Marovia".
std::string ResultSummary(const ResultChange& change);

}  // namespace calvora
