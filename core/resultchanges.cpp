/*
 * Finds which results a new match table brings compared with the one before it, and words them for
 * the board's summary line and for a screen reader. ChangedResults walks the new table by match
 * number and keeps each result that is new or differs; ResultSummary and SpokenResults only turn
 * those changes into text.
 */
#include "core/resultchanges.h"

#include "core/details.h"
#include "core/matchrules.h"
#include "core/matchsummary.h"
#include "core/teamname.h"

namespace calvora {

namespace {

// Teams are compared after CleanTeamName but scores as written, so "02" against "2" counts as a
// change; the venue is not compared at all.
bool sameResult(const MatchFields& a, const MatchFields& b) {
    return CleanTeamName(a.team1) == CleanTeamName(b.team1) &&
           CleanTeamName(a.team2) == CleanTeamName(b.team2) && a.team1score == b.team1score &&
           a.team2score == b.team2score;
}

}  // namespace

std::vector<ResultChange> ChangedResults(const MatchTable& before, const MatchTable& after,
                                         const std::optional<std::string>& team) {
    std::vector<ResultChange> changes;
    // Folded once here so every match is tested against the same form of the name.
    const std::optional<std::string> wanted =
        team ? std::optional<std::string>(FoldTeamName(*team)) : std::nullopt;
    for (std::size_t number = 1; number <= after.size(); ++number) {
        const MatchFields* now = after.at(static_cast<long long>(number));
        if (!now || !HasResult(*now)) continue;
        const MatchFields* earlier = before.at(static_cast<long long>(number));
        // An earlier match with no result, or no earlier match for that number, makes any result
        // now a new one.
        if (earlier && HasResult(*earlier) && sameResult(*earlier, *now)) continue;
        if (wanted && !PlaysIn(*now, *wanted)) continue;
        changes.push_back({static_cast<long long>(number), CleanTeamName(now->team1),
                           CleanTeamName(now->team2), now->team1score, now->team2score,
                           now->venue});
    }
    return changes;
}

std::string ResultSummary(const ResultChange& change) {
    return MatchSummary(change.matchNumber, change.team1, change.team2, change.score1,
                        change.score2);
}

std::vector<std::string> SpokenResults(const std::vector<ResultChange>& changes, std::size_t most) {
    // With no changes this gives an empty list, since a size of 0 is never above `most`.
    if (changes.size() > most) return {std::to_string(changes.size()) + " new results"};
    std::vector<std::string> said;
    for (const ResultChange& c : changes) {
        said.push_back("New result: " + MatchInWords(c.matchNumber) + ", " + TeamInWords(c.team1) +
                       " " + c.score1 + ", " + TeamInWords(c.team2) + " " + c.score2);
    }
    return said;
}

}  // namespace calvora
