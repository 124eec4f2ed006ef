#include "core/resultchanges.h"

#include "core/teamname.h"

namespace calvora {

namespace {

constexpr const char* kNoResult = "NA";
constexpr const char* kEnDash = "\xE2\x80\x93";

bool isScore(const std::string& text) {
    return !text.empty() && text != kNoResult;
}

bool hasResult(const MatchFields& match) {
    return isScore(match.team1score) && isScore(match.team2score);
}

bool sameResult(const MatchFields& a, const MatchFields& b) {
    return a.team1 == b.team1 && a.team2 == b.team2 && a.team1score == b.team1score &&
           a.team2score == b.team2score;
}

}  // namespace

std::vector<ResultChange> ChangedResults(const MatchTable& before, const MatchTable& after,
                                         const std::optional<std::string>& team) {
    std::vector<ResultChange> changes;
    const std::optional<std::string> wanted =
        team ? std::optional<std::string>(FoldTeamName(*team)) : std::nullopt;
    for (std::size_t number = 1; number <= after.size(); ++number) {
        const MatchFields* now = after.at(static_cast<long long>(number));
        if (!now || !hasResult(*now)) continue;
        const MatchFields* earlier = before.at(static_cast<long long>(number));
        if (earlier && hasResult(*earlier) && sameResult(*earlier, *now)) continue;
        if (wanted && FoldTeamName(now->team1) != *wanted && FoldTeamName(now->team2) != *wanted) {
            continue;
        }
        changes.push_back({static_cast<long long>(number), now->team1, now->team2, now->team1score,
                           now->team2score, now->venue});
    }
    return changes;
}

std::string ResultSummary(const ResultChange& change) {
    return "Match " + std::to_string(change.matchNumber) + ": " + change.team1 + " " +
           change.score1 + " " + kEnDash + " " + change.score2 + " " + change.team2;
}

}  // namespace calvora
