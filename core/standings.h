#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace calvora {

// A group match with its result.
struct PlayedMatch {
    std::string team1, team2;
    std::int64_t goals1 = 0, goals2 = 0;
};

// One team's line of a group table, in the teams feed's terms.
struct StandingRow {
    std::string team;
    std::int64_t played = 0, won = 0, draw = 0, lost = 0, gfor = 0, gagaint = 0, points = 0;
};

// The standing values of a row with the teams feed element each is written to.
struct StandingField {
    const char* element;
    std::int64_t StandingRow::*member;
};
inline constexpr std::array<StandingField, 7> kStandingFields{{
    {"played", &StandingRow::played},
    {"won", &StandingRow::won},
    {"draw", &StandingRow::draw},
    {"lost", &StandingRow::lost},
    {"gfor", &StandingRow::gfor},
    {"gagaint", &StandingRow::gagaint},
    {"points", &StandingRow::points},
}};

// Whether a standing value as written says `value`: it reads as the same whole number ("06"
// says 6), so the publisher leaves it as it is and the check finds nothing to say.
bool StandingValueAgrees(const std::string& written, std::int64_t value);

// The group's table in standing order: 3 points a win and 1 a draw; then points, goal
// difference and goals scored; teams level on all three by the same three over the matches
// among them only; teams still level in the order given. `teams` is the teams feed's order;
// results naming a team outside the group are not counted.
std::vector<StandingRow> GroupStandings(const std::vector<std::string>& teams,
                                        const std::vector<PlayedMatch>& results);

// The knockout matches, each with the placeholders of its two slots.
struct KnockoutPairing {
    long long match;
    const char* team1;
    const char* team2;
};
inline constexpr std::array<KnockoutPairing, 16> kBracket{{
    {49, "1A", "2B"},
    {50, "1C", "2D"},
    {51, "1B", "2A"},
    {52, "1D", "2C"},
    {53, "1E", "2F"},
    {54, "1G", "2H"},
    {55, "1F", "2E"},
    {56, "1H", "2G"},
    {57, "W49", "W50"},
    {58, "W53", "W54"},
    {59, "W51", "W52"},
    {60, "W55", "W56"},
    {61, "W57", "W58"},
    {62, "W59", "W60"},
    {63, "L61", "L62"},
    {64, "W61", "W62"},
}};

// The bracket's pairing of a match; null for a group match.
const KnockoutPairing* KnockoutPairingOf(long long match);

}  // namespace calvora
