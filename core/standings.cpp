/*
 * Builds a group's table from its results and ranks it, breaking ties by a second tally over the
 * level teams' matches among themselves; it also checks a written standing value against a
 * computed one and finds a knockout match's bracket pairing. tally does the counting both for the
 * whole group and for each level block, so the two rankings share one points rule.
 */
#include "core/standings.h"

#include <algorithm>
#include <map>
#include <tuple>

#include "core/numbertext.h"

namespace calvora {

namespace {

// Points, goal difference and goals scored: larger is better in each.
using Key = std::tuple<std::int64_t, std::int64_t, std::int64_t>;

// Compared as a tuple, points first: 7 points with 5 for and 2 against gives {7, 3, 5}, which
// ranks ahead of {7, 2, 6}.
Key keyOf(const StandingRow& row) {
    return {row.points, row.gfor - row.gagaint, row.gfor};
}

// The rows of `teams` (indexes into names) tallied over the results among them only.
std::vector<StandingRow> tally(const std::vector<std::string>& names,
                               const std::vector<std::size_t>& teams,
                               const std::vector<PlayedMatch>& results) {
    std::map<std::string, std::size_t> at;
    std::vector<StandingRow> rows;
    for (std::size_t i : teams) {
        // A name given twice is one team.
        if (at.emplace(names[i], rows.size()).second) rows.push_back({names[i]});
    }
    for (const PlayedMatch& m : results) {
        const auto a = at.find(m.team1), b = at.find(m.team2);
        // A result counts only when both its teams are among those tallied and are different
        // teams, so in the second pass only matches between the level teams count.
        if (a == at.end() || b == at.end() || a == b) continue;
        StandingRow* side[2] = {&rows[a->second], &rows[b->second]};
        const std::int64_t goals[2] = {m.goals1, m.goals2};
        for (int s = 0; s < 2; ++s) {
            StandingRow& row = *side[s];
            const std::int64_t own = goals[s], other = goals[1 - s];
            ++row.played;
            row.gfor += own;
            row.gagaint += other;
            if (own > other) {
                ++row.won;
                row.points += 3;
            } else if (own == other) {
                ++row.draw;
                row.points += 1;
            } else {
                ++row.lost;
            }
        }
    }
    return rows;
}

}  // namespace

std::vector<StandingRow> GroupStandings(const std::vector<std::string>& teams,
                                        const std::vector<PlayedMatch>& results) {
    std::vector<std::size_t> all(teams.size());
    for (std::size_t i = 0; i < all.size(); ++i) all[i] = i;
    std::vector<StandingRow> rows = tally(teams, all, results);
    // Stable sorts throughout: teams that nothing separates keep the order they came in.
    std::stable_sort(rows.begin(), rows.end(), [](const StandingRow& a, const StandingRow& b) {
        return keyOf(a) > keyOf(b);
    });
    // Walks the sorted rows in blocks of equal keys; first jumps to last, so each row lies in
    // exactly one block.
    for (std::size_t first = 0; first < rows.size();) {
        std::size_t last = first + 1;
        while (last < rows.size() && keyOf(rows[last]) == keyOf(rows[first])) ++last;
        if (last - first > 1) {
            // The level teams again, over their matches among themselves only.
            std::vector<std::string> level;
            for (std::size_t i = first; i < last; ++i) level.push_back(rows[i].team);
            std::vector<std::size_t> levelIndexes(level.size());
            for (std::size_t i = 0; i < level.size(); ++i) levelIndexes[i] = i;
            // Only this block is re-sorted and rows outside it keep their place; teams still level
            // among themselves stay as the first sort left them.
            const std::vector<StandingRow> among = tally(level, levelIndexes, results);
            std::map<std::string, Key> amongKey;
            for (const StandingRow& r : among) amongKey[r.team] = keyOf(r);
            std::stable_sort(rows.begin() + first, rows.begin() + last,
                             [&](const StandingRow& a, const StandingRow& b) {
                                 return amongKey[a.team] > amongKey[b.team];
                             });
        }
        first = last;
    }
    return rows;
}

bool StandingValueAgrees(const std::string& written, std::int64_t value) {
    // A text that does not read as a number never agrees.
    const auto read = ReadNumber(written, NumberForm{false, 18});
    return read && *read == value;
}

const KnockoutPairing* KnockoutPairingOf(long long match) {
    // A linear search of the 16 bracket entries; any number not among 49 to 64 gives null.
    for (const KnockoutPairing& p : kBracket) {
        if (p.match == match) return &p;
    }
    return nullptr;
}

}  // namespace calvora
