/*
 * Collects one readable problem line per fault in the matches and teams feeds by running them
 * through the same readers the viewer uses. CheckFeeds parses both feeds and runs checkBoard on
 * the matches document and the points table's team reader on the teams document, returning early
 * when either parse fails. With both parsed, it reads the tournament and appends result problems.
 * Only when there are none does it resolve the tournament and compare the written standings and
 * knockout slots against that resolution through checkStandings and checkBracket. Every helper
 * appends to the one lines vector, so lines come out in that order.
 */
#include "core/feedcheck.h"

#include <cstring>
#include <map>

#include "core/boardfill.h"
#include "core/kickoff.h"
#include "core/pointspage.h"
#include "core/tournament.h"

namespace calvora {

namespace {

// These prefix the feed-level lines, as in "calvoramatches.xml: the board stays empty: ...".
constexpr const char* kMatchesFile = "calvoramatches.xml";
constexpr const char* kTeamsFile = "calvorateams.xml";
// Whether a kick-off converts does not depend on the zone, only on the texts.
constexpr const char* kCheckOffset = "0.0";

// Discards every cell, so FillBoard runs only for its outcome and the match table it fills.
struct NoBoard : BoardSink {
    void setDateCell(int, const std::string&) override {}
    void setTimeCell(int, const std::string&) override {}
    void setScores(int, const std::string&, const std::string&) override {}
};

// Quoting keeps empty or blank-padded texts visible in a line.
std::string quoted(const std::string& text) {
    return "\"" + text + "\"";
}

// The board as the viewer fills it, then every kick-off, since the filling stops at the first.
void checkBoard(const FeedDocument& doc, std::vector<std::string>& lines) {
    NoBoard board;
    MatchTable table;
    const FillOutcome fill = FillBoard(doc, KickoffOffsets(kCheckOffset), board, table);
    if (!fill) {
        lines.push_back(std::string(kMatchesFile) + ": the board stops filling at " +
                        fill.message());
    }
    // When the fill stopped on a date or time, its message already names that kick-off. The loop
    // therefore skips the match whose index equals fill.matchesFilled, so the same failure is not
    // reported twice.
    const bool stoppedAtKickoff =
        fill.kind == FillStop::DateNotConvertible || fill.kind == FillStop::TimeNotConvertible;
    const std::vector<FeedRecord> matches = doc.matches();
    for (std::size_t i = 0; i < matches.size(); ++i) {
        if (stoppedAtKickoff && static_cast<int>(i) == fill.matchesFilled) continue;
        const RecordChildren<MatchFields> fields(matches[i]);
        const auto date = fields.text<&MatchFields::date>();
        const auto time = fields.text<&MatchFields::time>();
        if (!date || !time) continue;  // the filling names a missing element
        // The number element names the match, as in "match 7"; without one, the third record
        // becomes "match element 3", since i counts from 0.
        const std::string where = "match " + fields.text<&MatchFields::number>().value_or(
                                                 "element " + std::to_string(i + 1));
        const LocalKickoff local = ConvertKickoff(*date, *time, kCheckOffset, true);
        // At most one line per match: the time is reported only when the date converted.
        if (!local.localDate) {
            lines.push_back(where + ", date: the kick-off " + quoted(*date) + " " + quoted(*time) +
                            " does not convert (" + describe(local.localDate.error()) + ")");
        } else if (!local.displayTime) {
            lines.push_back(where + ", time: the kick-off time " + quoted(*time) +
                            " does not convert (" + describe(local.displayTime.error()) + ")");
        }
    }
}

// A team's text of the element, as the points table reads it.
const std::string& fieldText(const TeamRecord& team, const char* element) {
    // Linear search of the team field table; strcmp needs an exact element name.
    for (const auto& field : FieldTable<TeamRecord>::elements) {
        if (std::strcmp(field.element, element) == 0) return team.*field.member;
    }
    return team.id;  // not reached: every standing field is a team field
}

void checkStandings(const Tournament& t, const Resolution& resolution,
                    std::vector<std::string>& lines) {
    // Maps each team name to its resolved row and its 0-based place within its group, over every
    // group of the resolution.
    std::map<std::string, const StandingRow*> rowOf;
    std::map<std::string, std::size_t> placeOf;
    for (const auto& [group, table] : resolution.groups) {
        for (std::size_t i = 0; i < table.size(); ++i) {
            rowOf[table[i].team] = &table[i];
            placeOf[table[i].team] = i;
        }
    }
    std::map<std::string, std::size_t> listed;
    for (const TournamentTeam& team : t.teams) {
        const TeamRecord& r = team.record;
        const std::string where = "team " + r.id + " (" + r.name + ")";
        const StandingRow& row = *rowOf.at(r.name);
        for (const StandingField& f : kStandingFields) {
            const std::string& written = fieldText(r, f.element);
            const std::int64_t should = row.*f.member;
            // StandingValueAgrees judges the written text against the computed number; a
            // disagreement reads like 'team 4 (X), points: "7" written, the results give 6'.
            if (!StandingValueAgrees(written, should)) {
                lines.push_back(where + ", " + f.element + ": " + quoted(written) +
                                " written, the results give " + std::to_string(should));
            }
        }
        // listed counts the teams seen so far in each group in feed order, so the post-increment
        // gives this team's 0-based listed place. For example, the third team of group B gets
        // place 2 and is reported as "listed 3" when the results put it elsewhere.
        const std::size_t place = listed[r.group]++;
        if (placeOf.at(r.name) != place) {
            lines.push_back(where + ", group " + r.group + ": listed " + std::to_string(place + 1) +
                            ", the results put it " + std::to_string(placeOf.at(r.name) + 1));
        }
    }
}

void checkBracket(const Tournament& t, const Resolution& resolution,
                  std::vector<std::string>& lines) {
    // Each resolved knockout match number maps to the pair of teams the results place in it;
    // numbers the tournament has no match for are skipped.
    for (const auto& [number, slots] : resolution.slots) {
        const TournamentMatch* m = t.match(number);
        if (!m) continue;
        const std::string where = "match " + std::to_string(number);
        if (m->team1 != slots.first) {
            lines.push_back(where + ", team1: " + quoted(m->team1) + " written, the results give " +
                            quoted(slots.first));
        }
        if (m->team2 != slots.second) {
            lines.push_back(where + ", team2: " + quoted(m->team2) + " written, the results give " +
                            quoted(slots.second));
        }
    }
}

}  // namespace

std::vector<std::string> CheckFeeds(const FeedTexts& feeds) {
    std::vector<std::string> lines;
    FeedDocument matchDoc, teamDoc;
    const ParseOutcome matchesParsed = matchDoc.parse(feeds.matches);
    // A matches feed that fails to parse still lets the teams feed be checked, so both feed-level
    // failures can appear in one run.
    if (!matchesParsed) {
        lines.push_back(std::string(kMatchesFile) +
                        ": the board stays empty: " + matchesParsed.message());
    } else {
        checkBoard(matchDoc, lines);
    }
    const ParseOutcome teamsParsed = teamDoc.parse(feeds.teams);
    std::size_t unreadTeam = 0;
    if (!teamsParsed) {
        lines.push_back(std::string(kTeamsFile) +
                        ": the points table stays empty: " + teamsParsed.message());
    } else if (const auto teams = ReadTeams(teamDoc); !teams) {
        // The points table's own reader, which ends at the first team it cannot read.
        lines.push_back(std::string(kTeamsFile) +
                        ": the points table stops: " + teams.error().message());
        // Stays 0 when the teams were read, and 0 means no problem is filtered below.
        unreadTeam = teams.error().team;
    }
    // Without both documents no tournament can be read, so only the feed-level lines are returned.
    if (!matchesParsed || !teamsParsed) return lines;

    Tournament t;
    std::vector<FeedProblem> problems = ReadTournament(matchDoc, teamDoc, t);
    const std::vector<FeedProblem> results = ResultProblems(t);
    problems.insert(problems.end(), results.begin(), results.end());
    // With unreadTeam 5, a where of "team element 5" or "team element 5 name" is filtered. "team
    // element 50" is not, because the character after the prefix must be the end or a space.
    const std::string named = "team element " + std::to_string(unreadTeam);
    for (const FeedProblem& p : problems) {
        // Told already by the points table's reader.
        if (unreadTeam && p.where.compare(0, named.size(), named) == 0 &&
            (p.where.size() == named.size() || p.where[named.size()] == ' ')) {
            continue;
        }
        lines.push_back(p.line());
    }
    // Standings and slots are compared only with results that can be read.
    if (!problems.empty()) return lines;
    const Resolution resolution = Resolve(t);
    // Standings lines come before slot lines.
    checkStandings(t, resolution, lines);
    checkBracket(t, resolution, lines);
    return lines;
}

}  // namespace calvora
