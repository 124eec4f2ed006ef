/*
 * Matches a team name a user typed against the teams of the match table, and marks the slots that
 * team plays in. TeamsOf gathers the distinct cleaned names in match-number order. FindTeam looks
 * the typed name up in that list by folded name, then by a single matching short name, then by
 * edit distance. NoTeamText words a miss with the suggestions found. FollowedSlots flags each slot
 * whose match PlaysIn accepts the folded name.
 */
#include "core/followedteam.h"

#include <algorithm>
#include <set>

#include "core/matchrules.h"
#include "core/teamname.h"

namespace calvora {

namespace {

constexpr std::size_t kMostSuggestions = 3;

// Levenshtein distance over bytes: the folded names are compared, so case never counts.
std::size_t editDistance(std::string_view a, std::string_view b) {
    // One row of the distance table: diagonal carries the previous row's value at j-1. For
    // example, "kitten" and "sitting" give 3.
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t above = row[j];
            row[j] =
                std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

}  // namespace

std::array<bool, kSlotCount> FollowedSlots(const MatchTable& matches, std::string_view team) {
    std::array<bool, kSlotCount> followed{};
    const std::string wanted = FoldTeamName(team);
    if (wanted.empty()) return followed;
    for (int k = 0; k < kSlotCount; ++k) {
        // Slots count from 0 and match numbers from 1; a missing match leaves its slot false.
        const MatchFields* match = matches.at(k + 1);
        followed[k] = match && PlaysIn(*match, wanted);
    }
    return followed;
}

std::vector<std::string> TeamsOf(const MatchTable& matches) {
    std::vector<std::string> teams;
    std::set<std::string> seen;
    // Names keep the order of their first appearance; seen drops later repeats.
    for (std::size_t number = 1; number <= matches.size(); ++number) {
        const MatchFields* match = matches.at(static_cast<long long>(number));
        if (!match) continue;
        for (const std::string* name : {&match->team1, &match->team2}) {
            std::string clean = CleanTeamName(*name);
            if (!clean.empty() && seen.insert(clean).second) teams.push_back(std::move(clean));
        }
    }
    return teams;
}

TeamLookup FindTeam(const std::vector<std::string>& teams, std::string_view typed) {
    TeamLookup lookup;
    const std::string wanted = FoldTeamName(typed);
    if (wanted.empty()) return lookup;
    for (const std::string& team : teams) {
        if (FoldTeamName(team) == wanted) {
            lookup.team = CleanTeamName(team);
            return lookup;
        }
    }
    std::vector<std::string> candidates, sameShortName;
    for (const std::string& team : teams) {
        if (IsPlaceholderTeam(team) || CleanTeamName(team).empty()) continue;
        candidates.push_back(CleanTeamName(team));
        if (FoldTeamName(ShortTeamName(team)) == wanted) sameShortName.push_back(candidates.back());
    }
    // One team whose short name folds to the typed text is taken as found; several become
    // suggestions, at most three.
    if (sameShortName.size() == 1) {
        lookup.team = sameShortName.front();
        return lookup;
    }
    if (!sameShortName.empty()) {
        sameShortName.resize(std::min(sameShortName.size(), kMostSuggestions));
        lookup.closest = std::move(sameShortName);
        return lookup;
    }
    // Distances below max(2, length/3) + 1 count, with length in bytes of the folded text. A
    // 12-byte name allows up to 4 edits and a 5-byte one up to 2. A smaller distance restarts the
    // list; ties join it up to three.
    std::size_t best = std::max<std::size_t>(2, wanted.size() / 3) + 1;
    for (const std::string& team : candidates) {
        const std::size_t distance = editDistance(FoldTeamName(team), wanted);
        if (distance < best) {
            best = distance;
            lookup.closest.clear();
        }
        if (distance == best && lookup.closest.size() < kMostSuggestions) {
            lookup.closest.push_back(team);
        }
    }
    return lookup;
}

std::string NoTeamText(std::string_view typed, const std::vector<std::string>& closest) {
    std::string text = "no team '" + CleanTeamName(typed) + "' in the feed";
    for (std::size_t i = 0; i < closest.size(); ++i) {
        // Three suggestions read "; did you mean A, B or C?" and one reads "; did you mean A?".
        text += i == 0 ? "; did you mean " : i + 1 == closest.size() ? " or " : ", ";
        text += closest[i];
    }
    return closest.empty() ? text : text + "?";
}

}  // namespace calvora
