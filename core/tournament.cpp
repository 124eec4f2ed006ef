/*
 * Turns the matches and teams feeds into a Tournament, checks the results in it, and works out the
 * group tables and knockout slots those results decide. ReadTournament fills both lists in feed
 * order and the byNumber index that match() uses; ResultProblems and Resolve only read that
 * Tournament. Goals is the one place where scores become numbers, so the check and the resolution
 * agree on which matches have a result. Resolve passes each group's played matches to
 * GroupStandings, then walks kBracket in order, so each decided slot can feed the later matches
 * that name it.
 */
#include "core/tournament.h"

#include <algorithm>
#include <cstring>
#include <set>

#include "core/matchrules.h"
#include "core/numbertext.h"

namespace calvora {

namespace {

// A match with this in both score elements has no result yet; one "NA" beside a number is reported
// as a fault.
constexpr const char* kNoResult = "NA";
// Goals: digits only, and few enough to add up safely.
constexpr NumberForm kGoals{false, 9};

std::string quoted(const std::string& text) {
    return "\"" + text + "\"";
}

}  // namespace

// Returns the entry of matches at the index stored for the number, or null for an unknown number;
// the pointer is into the vector, so it holds only until matches next grows.
TournamentMatch* Tournament::match(long long number) {
    const auto it = byNumber.find(number);
    return it == byNumber.end() ? nullptr : &matches[it->second];
}

const TournamentMatch* Tournament::match(long long number) const {
    const auto it = byNumber.find(number);
    return it == byNumber.end() ? nullptr : &matches[it->second];
}

std::vector<FeedProblem> ReadTournament(const FeedDocument& matchDoc, const FeedDocument& teamDoc,
                                        Tournament& out) {
    std::vector<FeedProblem> problems;
    out = Tournament();

    static constexpr const char* kMatchNames[] = {"number",     "team1",      "team2",
                                                  "team1score", "team2score", "matchnotes"};
    const std::vector<FeedRecord> matches = matchDoc.matches();
    for (std::size_t i = 0; i < matches.size(); ++i) {
        // found[k] gets the child named kMatchNames[k]; a child that is absent stays an empty
        // node, which tests false below.
        pugi::xml_node found[6];
        matches[i].findChildren(kMatchNames, 6, found);
        const std::string element = "match element " + std::to_string(i + 1);
        if (!found[0]) {
            problems.push_back({element, "number", "missing"});
            continue;
        }
        const std::string numberText = ElementText(found[0]);
        const auto number = ReadNumber(numberText, kMatchNumber);
        if (!number) {
            problems.push_back({element, "number", quoted(numberText) + " is not a whole number"});
            continue;
        }
        const std::string where = "match " + std::to_string(*number);
        // The first element with a number keeps it; each later element with the same number is
        // reported and left out.
        if (out.byNumber.count(*number)) {
            problems.push_back({where, "number", "given to two match elements"});
            continue;
        }
        TournamentMatch m;
        m.number = *number;
        m.element = found[0].parent();
        m.team1Node = found[1];
        m.team2Node = found[2];
        m.score1Node = found[3];
        m.score2Node = found[4];
        m.notesNode = found[5];
        bool complete = true;
        // Checks indexes 1 to 4, the teams and the scores; notes, index 5, may be absent. Every
        // missing element is reported before the record is dropped.
        for (int k = 1; k <= 4; ++k) {
            if (!found[k]) {
                problems.push_back({where, kMatchNames[k], "missing"});
                complete = false;
            }
        }
        if (!complete) continue;
        m.team1 = ElementText(m.team1Node);
        m.team2 = ElementText(m.team2Node);
        m.score1 = ElementText(m.score1Node);
        m.score2 = ElementText(m.score2Node);
        // Every winner element is kept so that a change can reach each one; only the first one's
        // text counts as the winner.
        for (pugi::xml_node c = m.element.child("winner"); c; c = c.next_sibling("winner")) {
            m.winnerNodes.push_back(c);
        }
        if (!m.winnerNodes.empty()) m.winner = ElementText(m.winnerNodes.front());
        out.byNumber[m.number] = out.matches.size();
        out.matches.push_back(std::move(m));
    }

    const std::vector<FeedRecord> teams = teamDoc.teams();
    for (std::size_t i = 0; i < teams.size(); ++i) {
        const RecordChildren<TeamRecord> children(teams[i]);
        TournamentTeam team;
        team.record = children.fields();
        // A team missing any of its elements is reported and left out; its name is added to the
        // place only when the name itself is there.
        if (const char* missing = children.firstMissing()) {
            std::string where = "team element " + std::to_string(i + 1);
            if (std::strcmp(missing, "name") != 0 && children.has<&TeamRecord::name>()) {
                where += " (" + team.record.name + ")";
            }
            problems.push_back({where, missing, "missing"});
            continue;
        }
        pugi::xml_node id;
        const char* idName = "id";
        teams[i].findChildren(&idName, 1, &id);
        team.element = id.parent();
        out.teams.push_back(std::move(team));
    }
    return problems;
}

std::optional<std::pair<std::int64_t, std::int64_t>> Goals(const TournamentMatch& match) {
    const auto g1 = ReadNumber(match.score1, kGoals), g2 = ReadNumber(match.score2, kGoals);
    if (!g1 || !g2) return std::nullopt;
    return std::make_pair(*g1, *g2);
}

std::vector<FeedProblem> ResultProblems(const Tournament& tournament) {
    std::vector<FeedProblem> problems;
    std::map<std::string, const TournamentTeam*> byName;
    for (std::size_t i = 0; i < tournament.teams.size(); ++i) {
        const TournamentTeam& t = tournament.teams[i];
        // The first team with a name stays in the map and each later one is reported, so group
        // matches naming it are checked against the first.
        if (!byName.emplace(t.record.name, &t).second) {
            problems.push_back({"team " + t.record.id + " (" + t.record.name + ")", "name",
                                "another team has the same name"});
        }
    }
    for (const TournamentMatch& m : tournament.matches) {
        const std::string where = "match " + std::to_string(m.number);
        const bool noResult = m.score1 == kNoResult && m.score2 == kNoResult;
        const auto goals = Goals(m);
        if (!noResult && !goals) {
            // Each score that does not read as goals is reported on its own: "NA" and "2" give
            // team1score: "NA" while the other score is a number.
            for (const auto& [field, text] :
                 {std::pair<const char*, const std::string&>{"team1score", m.score1},
                  {"team2score", m.score2}}) {
                if (!ReadNumber(text, kGoals)) {
                    problems.push_back(
                        {where, field,
                         quoted(text) + (text == kNoResult ? " while the other score is a number"
                                                           : " is neither goals nor NA")});
                }
            }
        }
        // Knockout teams may be placeholders, so only the winner is checked here and the group
        // checks are skipped. A level result such as 1-1 needs a winner naming team1 or team2. Any
        // other result may leave the winner out, but a winner that is given must have more goals:
        // 2-1 needs team1.
        if (m.knockout()) {
            if (goals && goals->first == goals->second &&
                (!m.winner || (*m.winner != m.team1 && *m.winner != m.team2))) {
                problems.push_back(
                    {where, "winner",
                     m.winner ? quoted(*m.winner) + " is neither of the match's teams"
                              : "a level knockout result needs the winner, one of its teams"});
            } else if (goals && goals->first != goals->second && m.winner &&
                       *m.winner != (goals->first > goals->second ? m.team1 : m.team2)) {
                problems.push_back(
                    {where, "winner", quoted(*m.winner) + " is not the team with more goals"});
            } else if (!goals && m.winner) {
                problems.push_back({where, "winner", "given for a match without a result"});
            }
            continue;
        }
        // Each side is looked up in the teams feed; an unknown name is reported and its side stays
        // null, so the group comparison needs both sides found.
        const TournamentTeam* sides[2] = {nullptr, nullptr};
        const std::string* names[2] = {&m.team1, &m.team2};
        for (int s = 0; s < 2; ++s) {
            const auto it = byName.find(*names[s]);
            if (it == byName.end()) {
                problems.push_back({where, s == 0 ? "team1" : "team2",
                                    quoted(*names[s]) + " is not a team of the teams feed"});
            } else {
                sides[s] = it->second;
            }
        }
        if (sides[0] && sides[1] && sides[0]->record.group != sides[1]->record.group) {
            problems.push_back({where, "team2",
                                quoted(m.team2) + " is in group " + sides[1]->record.group + ", " +
                                    quoted(m.team1) + " in group " + sides[0]->record.group});
        } else if (sides[0] && sides[0] == sides[1]) {
            problems.push_back({where, "team2", "the same team as team1"});
        }
    }
    return problems;
}

Resolution Resolve(const Tournament& tournament) {
    Resolution out;
    // groupAt gives each group its index in out.groups, in order of first appearance. groupTeams
    // holds each group's names. groupOf gives a name's group, and the first team with that name
    // wins.
    std::map<std::string, std::size_t> groupAt;
    std::vector<std::vector<std::string>> groupTeams;
    std::map<std::string, std::string> groupOf;
    for (const TournamentTeam& t : tournament.teams) {
        const auto [it, added] = groupAt.emplace(t.record.group, out.groups.size());
        if (added) {
            out.groups.push_back({t.record.group, {}});
            groupTeams.emplace_back();
        }
        groupTeams[it->second].push_back(t.record.name);
        groupOf.emplace(t.record.name, t.record.group);
    }

    std::vector<std::vector<PlayedMatch>> results(out.groups.size());
    std::vector<std::size_t> unplayed(out.groups.size(), 0);
    // A group match is filed under team1's group and is skipped when team1 is not in the teams
    // feed. A match without goals counts as unplayed and keeps its group undecided.
    for (const TournamentMatch& m : tournament.matches) {
        if (m.knockout()) continue;
        const auto g = groupOf.find(m.team1);
        if (g == groupOf.end()) continue;
        const std::size_t group = groupAt[g->second];
        if (const auto goals = Goals(m)) {
            results[group].push_back({m.team1, m.team2, goals->first, goals->second});
        } else {
            ++unplayed[group];
        }
    }

    std::map<std::string, bool> decided;
    for (std::size_t g = 0; g < out.groups.size(); ++g) {
        out.groups[g].second = GroupStandings(groupTeams[g], results[g]);
        // Every pair once: six matches for four teams.
        std::set<std::pair<std::string, std::string>> pairs;
        // minmax makes A–B and B–A one pair, so a repeat is not counted twice; a one-team group is
        // never decided.
        for (const PlayedMatch& p : results[g]) pairs.insert(std::minmax(p.team1, p.team2));
        const std::size_t n = groupTeams[g].size();
        decided[out.groups[g].first] =
            n >= 2 && unplayed[g] == 0 && pairs.size() == n * (n - 1) / 2;
    }

    // Later knockout matches depend only on earlier ones, so one pass in bracket order does.
    std::map<long long, std::pair<std::optional<std::string>, std::optional<std::string>>> known;
    // Maps a slot's text to the team the results decide; text that is not a placeholder, or an
    // undecided one, gives none.
    const auto teamFor = [&](const char* slot) -> std::optional<std::string> {
        const std::optional<Placeholder> p = ParsePlaceholder(slot);
        if (!p) return std::nullopt;
        if (p->kind == Placeholder::GroupPlace) {
            const std::string group(1, p->group);
            const auto g = groupAt.find(group);
            if (g == groupAt.end() || !decided[group]) return std::nullopt;
            const auto& table = out.groups[g->second].second;
            if (static_cast<std::size_t>(p->place) > table.size()) return std::nullopt;
            return table[p->place - 1].team;
        }
        // known holds the teams set for matches earlier in kBracket; a match not yet reached gets
        // an empty entry here, so its teams count as unknown.
        const auto& teams = known[p->match];
        const TournamentMatch* m = tournament.match(p->match);
        if (!teams.first || !teams.second || !m) return std::nullopt;
        const auto goals = Goals(*m);
        if (!goals) return std::nullopt;
        bool firstWon = goals->first > goals->second;
        // A level score is settled by the winner element. For 1-1 with the winner equal to
        // teams.second, firstWon is false. A winner that names neither team leaves the slot open.
        if (goals->first == goals->second) {
            if (m->winner == teams.first) {
                firstWon = true;
            } else if (m->winner == teams.second) {
                firstWon = false;
            } else {
                return std::nullopt;
            }
        }
        const bool wantWinner = p->kind == Placeholder::Winner;
        return firstWon == wantWinner ? teams.first : teams.second;
    };
    for (const KnockoutPairing& pairing : kBracket) {
        auto& teams = known[pairing.match];
        // Stored in known before later bracket matches read it; an undecided side keeps its
        // placeholder text in slots.
        teams = {teamFor(pairing.team1), teamFor(pairing.team2)};
        out.slots[pairing.match] = {teams.first.value_or(pairing.team1),
                                    teams.second.value_or(pairing.team2)};
    }
    return out;
}

}  // namespace calvora
