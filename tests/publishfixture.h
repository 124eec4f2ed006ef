#pragma once

// A tournament for the publisher's tests: the 64 matches the viewer needs, but only groups A and B
// (matches 1 to 12) ever get results; groups C to H (13 to 48) stay unplayed. The feeds are written
// from values, so a test states the feeds it expects and compares bytes.
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace calvora::fixture {

struct Match {
    int number;
    std::string team1, team2, score1 = "NA", score2 = "NA";
    std::optional<std::string> winner;
};

struct Team {
    int id;
    std::string name, group;
    int played = 0, won = 0, draw = 0, lost = 0, gfor = 0, gagaint = 0, points = 0;
};

inline std::string MatchesFeed(const std::vector<Match>& matches) {
    std::string out =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- fixture tournament -->\n<tournament>\n"
        "  <matches>\n";
    for (const Match& m : matches) {
        const std::string n = std::to_string(m.number);
        out += "    <match>\n      <number>" + n + "</number>\n      <venue>Hall &amp; Park " + n +
               "</venue>\n      <date>1" + std::to_string(m.number % 9) +
               "-06-2027</date>\n      <time>14.00</time>\n      <team1>" + m.team1 +
               "</team1>\n      <team2>" + m.team2 + "</team2>\n      <team1score>" + m.score1 +
               "</team1score>\n      <team2score>" + m.score2 + "</team2score>\n";
        if (m.winner) out += "      <winner>" + *m.winner + "</winner>\n";
        out += "      <!-- kept -->\n      <matchnotes>Notes of " + n +
               "</matchnotes>\n    </match>\n";
    }
    return out + "  </matches>\n</tournament>\n";
}

inline std::string TeamsFeed(const std::vector<Team>& teams) {
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<tournament>\n  <teams>\n";
    std::string group;
    for (const Team& t : teams) {
        if (t.group != group) out += "    <!-- group " + t.group + " -->\n";
        group = t.group;
        const auto field = [](const char* name, int value) {
            return std::string("      <") + name + ">" + std::to_string(value) + "</" + name +
                   ">\n";
        };
        out += "    <team>\n" + field("id", t.id) + "      <name>" + t.name +
               "</name>\n      <group>" + t.group + "</group>\n" + field("played", t.played) +
               field("won", t.won) + field("draw", t.draw) + field("lost", t.lost) +
               field("gfor", t.gfor) + field("gagaint", t.gagaint) + field("points", t.points) +
               "    </team>\n";
    }
    return out + "  </teams>\n</tournament>\n";
}

// The teams of groups C to H: "Team C1" to "Team H4".
inline std::string OtherTeam(char group, int index) {
    return std::string("Team ") + group + std::to_string(index + 1);
}

// The teams of groups C to H, unplayed, after groups A and B.
inline void AddOtherTeams(std::vector<Team>& teams) {
    for (char group = 'C'; group <= 'H'; ++group) {
        for (int i = 0; i < 4; ++i) {
            teams.push_back(
                {static_cast<int>(teams.size()) + 1, OtherTeam(group, i), std::string(1, group)});
        }
    }
}

// The matches with no result, knockout slots holding their placeholders.
inline std::vector<Match> Unplayed() {
    const auto match = [](int number, const char* team1, const char* team2) {
        return Match{number, team1, team2, "NA", "NA", std::nullopt};
    };
    std::vector<Match> matches = {
        match(1, "Avalon", "Brisk"),  match(2, "Corma", "Dunmore"),  match(3, "Avalon", "Corma"),
        match(4, "Dunmore", "Brisk"), match(5, "Dunmore", "Avalon"), match(6, "Brisk", "Corma"),
        match(7, "Eske", "Fyrn"),     match(8, "Gale", "Holt"),      match(9, "Eske", "Gale"),
        match(10, "Holt", "Fyrn"),    match(11, "Holt", "Eske"),     match(12, "Fyrn", "Gale"),
    };
    const int pairs[6][2] = {{0, 1}, {2, 3}, {0, 2}, {3, 1}, {3, 0}, {1, 2}};
    for (char group = 'C'; group <= 'H'; ++group) {
        for (const auto& p : pairs) {
            matches.push_back(match(static_cast<int>(matches.size()) + 1,
                                    OtherTeam(group, p[0]).c_str(),
                                    OtherTeam(group, p[1]).c_str()));
        }
    }
    const std::vector<std::pair<const char*, const char*>> bracket = {
        {"1A", "2B"},   {"1C", "2D"},   {"1B", "2A"},   {"1D", "2C"},
        {"1E", "2F"},   {"1G", "2H"},   {"1F", "2E"},   {"1H", "2G"},
        {"W49", "W50"}, {"W53", "W54"}, {"W51", "W52"}, {"W55", "W56"},
        {"W57", "W58"}, {"W59", "W60"}, {"L61", "L62"}, {"W61", "W62"}};
    for (const auto& [team1, team2] : bracket) {
        matches.push_back(match(static_cast<int>(matches.size()) + 1, team1, team2));
    }
    return matches;
}

// Every group match played. Group A: Avalon wins all three. Group B: Gale and Fyrn are level on
// points (6), goal difference (+2) and goals (4), and Gale beat Fyrn 2-0.
inline const std::map<int, std::pair<int, int>>& GroupResults() {
    static const std::map<int, std::pair<int, int>> results = {
        {1, {2, 0}}, {2, {1, 1}}, {3, {1, 0}}, {4, {0, 2}},  {5, {1, 3}},  {6, {0, 0}},
        {7, {0, 1}}, {8, {2, 1}}, {9, {1, 0}}, {10, {0, 3}}, {11, {1, 1}}, {12, {0, 2}},
    };
    return results;
}

// The teams before any result, each group listed in an order no result gives.
inline std::vector<Team> UnplayedTeams() {
    std::vector<Team> teams = {
        {1, "Dunmore", "A"}, {2, "Corma", "A"}, {3, "Brisk", "A"}, {4, "Avalon", "A"},
        {5, "Eske", "B"},    {6, "Fyrn", "B"},  {7, "Gale", "B"},  {8, "Holt", "B"},
    };
    AddOtherTeams(teams);
    return teams;
}

// The standings after GroupResults, worked out by hand.
inline std::vector<Team> FinalTeams() {
    std::vector<Team> teams = {
        {4, "Avalon", "A", 3, 3, 0, 0, 6, 1, 9}, {3, "Brisk", "A", 3, 1, 1, 1, 2, 2, 4},
        {2, "Corma", "A", 3, 0, 2, 1, 1, 2, 2},  {1, "Dunmore", "A", 3, 0, 1, 2, 2, 6, 1},
        {7, "Gale", "B", 3, 2, 0, 1, 4, 2, 6},   {6, "Fyrn", "B", 3, 2, 0, 1, 4, 2, 6},
        {5, "Eske", "B", 3, 1, 1, 1, 2, 2, 4},   {8, "Holt", "B", 3, 0, 1, 2, 2, 6, 1},
    };
    AddOtherTeams(teams);
    return teams;
}

// Every group match played, and the knockout slots the groups decide filled.
inline std::vector<Match> GroupsPlayed() {
    std::vector<Match> matches = Unplayed();
    for (Match& m : matches) {
        const auto r = GroupResults().find(m.number);
        if (r == GroupResults().end()) continue;
        m.score1 = std::to_string(r->second.first);
        m.score2 = std::to_string(r->second.second);
    }
    matches[48].team1 = "Avalon";  // 49: 1A v 2B
    matches[48].team2 = "Fyrn";
    matches[50].team1 = "Gale";  // 51: 1B v 2A
    matches[50].team2 = "Brisk";
    return matches;
}

inline Match& MatchNumbered(std::vector<Match>& matches, int number) {
    for (Match& m : matches) {
        if (m.number == number) return m;
    }
    throw std::out_of_range("no such fixture match");
}

}  // namespace calvora::fixture
