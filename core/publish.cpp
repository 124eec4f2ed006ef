/*
 * Applies one result change to the matches and teams feed texts and returns both edited texts, or
 * a refusal that names a PublishRefusal kind, a place and a reason. PublishChange parses both
 * feeds, reads them into a Tournament, resolves the bracket, applies a SetResult or ClearResult
 * after checking it, checks the results again and resolves a second time. It refuses when a
 * knockout match that has a result would lose a team or change one. Otherwise it writes team
 * slots, scores, winners and notes through one FeedEditor, rewrites each team's standing values in
 * place through another, and parses both outputs again before returning them.
 */
#include "core/publish.h"

#include <algorithm>
#include <map>
#include <type_traits>

#include "core/feedspans.h"
#include "core/numbertext.h"
#include "core/tournament.h"

namespace calvora {

namespace {

constexpr const char* kMatchesFile = "calvoramatches.xml";
constexpr const char* kTeamsFile = "calvorateams.xml";
constexpr const char* kNoResult = "NA";

PublishOutcome refuse(PublishRefusal kind, std::string where, std::string why) {
    return PublishOutcome::failure(kind, std::move(where), std::move(why));
}

// Said as the check says it.
PublishOutcome refuse(PublishRefusal kind, const FeedProblem& problem) {
    // The place reads "where, field" when the problem names a field, and just where when it does
    // not.
    return refuse(kind,
                  problem.field.empty() ? problem.where : problem.where + ", " + problem.field,
                  problem.what);
}

std::string quoted(const std::string& text) {
    return "\"" + text + "\"";
}

std::optional<PublishOutcome> parseFeed(FeedDocument& doc, const std::string& bytes,
                                        const char* file) {
    if (const ParseOutcome parsed = doc.parse(bytes); !parsed) {
        return refuse(PublishRefusal::FeedNotReadable, file, parsed.message());
    }
    // A successful parse is not enough: a feed that parses but fails ParsedWithoutConversion is
    // refused as not UTF-8.
    if (!ParsedWithoutConversion(bytes)) {
        return refuse(PublishRefusal::FeedNotReadable, file,
                      "not UTF-8; the publisher edits UTF-8 feeds only");
    }
    // No value means the document parsed and may be used.
    return std::nullopt;
}

// Whether a slot's text is the bracket's placeholder rather than a team.
bool undecided(const std::string& slotText, const char* placeholder) {
    // A slot is undecided while it still holds the bracket's own text for that side, such as the
    // pairing's team1 string.
    return slotText == placeholder;
}

// The team element's bytes with its standing values set to the row's.
std::optional<std::string> teamText(std::string_view bytes, const TournamentTeam& team,
                                    const StandingRow& row) {
    // Each field's span is found in the whole feed, then shifted to be relative to the team
    // element's span, because ApplyEdits works on that element's bytes alone; if any span cannot
    // be found, the result is no value.
    const auto span = FindElementSpan(bytes, team.element);
    if (!span) return std::nullopt;
    std::vector<TextEdit> edits;
    for (const StandingField& f : kStandingFields) {
        const pugi::xml_node field = team.element.child(f.element);
        const std::int64_t value = row.*f.member;
        // A field whose written text already agrees with the row gets no edit, so unchanged values
        // keep their form in the feed.
        if (StandingValueAgrees(ElementText(field), value)) continue;
        const auto at = FindElementSpan(bytes, field);
        if (!at) return std::nullopt;
        TextEdit edit = SetContent(*at, f.element, std::to_string(value));
        // Within the element's own bytes.
        edit.begin -= span->begin;
        edit.end -= span->begin;
        edits.push_back(std::move(edit));
    }
    return ApplyEdits(bytes.substr(span->begin, span->end - span->begin), std::move(edits));
}

}  // namespace

// Splits at the first '-' and reads each side as a non-negative number: "2-1" gives (2, 1), while
// "-1" and "2-1-0" fail because one side is not a number.
std::optional<std::pair<std::int64_t, std::int64_t>> ReadScore(std::string_view text) {
    const std::size_t dash = text.find('-');
    if (dash == std::string_view::npos) return std::nullopt;
    const NumberForm goals{false, 9};
    const auto g1 = ReadNumber(text.substr(0, dash), goals);
    const auto g2 = ReadNumber(text.substr(dash + 1), goals);
    if (!g1 || !g2) return std::nullopt;
    return std::make_pair(*g1, *g2);
}

std::optional<long long> ReadMatchNumber(std::string_view text) {
    // Up to 18 significant digits, which always fit in a 64-bit integer and in long long.
    const auto n = ReadNumber(text, kMatchNumber);
    if (!n) return std::nullopt;
    return static_cast<long long>(*n);
}

Expected<FeedTexts, PublishOutcome> PublishChange(const FeedTexts& feeds,
                                                  const FeedChange& change) {
    FeedDocument matchDoc, teamDoc;
    // The matches feed is parsed first, so when both feeds are unreadable the refusal names the
    // matches file.
    if (auto bad = parseFeed(matchDoc, feeds.matches, kMatchesFile)) return makeUnexpected(*bad);
    if (auto bad = parseFeed(teamDoc, feeds.teams, kTeamsFile)) return makeUnexpected(*bad);

    Tournament t;
    if (const auto problems = ReadTournament(matchDoc, teamDoc, t); !problems.empty()) {
        // A feed that reads but breaks the tournament's rules is refused with its first problem,
        // before the change is looked at.
        return makeUnexpected(refuse(PublishRefusal::FeedFaulty, problems.front()));
    }
    // The feed's own team texts, which a fill may change; kept to tell a filled slot from a
    // changed team.
    std::map<long long, std::pair<std::string, std::string>> written;
    // Every match in t is keyed here, so written.at in the bracket loop below finds each match it
    // reaches.
    for (const TournamentMatch& m : t.matches) written[m.number] = {m.team1, m.team2};

    // A match's own result never decides its own teams, so they are known before the change.
    const Resolution before = Resolve(t);
    if (const auto* set = std::get_if<SetResult>(&change)) {
        TournamentMatch* m = t.match(set->match);
        // An unknown match number is refused before any field of t changes.
        if (!m) {
            return makeUnexpected(refuse(PublishRefusal::UnknownMatch,
                                         "match " + std::to_string(set->match),
                                         "no such match in the matches feed"));
        }
        const std::string where = "match " + std::to_string(m->number);
        const bool level = set->goals1 == set->goals2;
        if (const KnockoutPairing* pairing = KnockoutPairingOf(m->number)) {
            const auto& [team1, team2] = before.slots.at(m->number);
            if (undecided(team1, pairing->team1) || undecided(team2, pairing->team2)) {
                return makeUnexpected(
                    refuse(PublishRefusal::NotDecided, where,
                           "its teams are not decided yet (" + team1 + " v " + team2 + ")"));
            }
            // The match takes its resolved teams, so the winner checks compare against them and
            // the later comparison with the feed's texts sees them.
            m->team1 = team1;
            m->team2 = team2;
            // Three refusals follow: a level score with no --winner, a level score whose winner is
            // neither side, and a --winner given for a decisive score. For example, 1-1 with
            // winner "Valdoria" passes only when Valdoria is team1 or team2.
            if (level && !set->winner) {
                return makeUnexpected(refuse(PublishRefusal::BadWinner, where,
                                             "a level knockout score needs --winner " +
                                                 quoted(team1) + " or " + quoted(team2)));
            }
            if (level && *set->winner != team1 && *set->winner != team2) {
                return makeUnexpected(refuse(PublishRefusal::BadWinner, where,
                                             "--winner " + quoted(*set->winner) + " is neither " +
                                                 quoted(team1) + " nor " + quoted(team2)));
            }
            if (!level && set->winner) {
                return makeUnexpected(refuse(PublishRefusal::BadWinner, where,
                                             "--winner is only for a level score; the team with "
                                             "more goals wins"));
            }
        } else if (set->winner) {
            return makeUnexpected(refuse(PublishRefusal::BadWinner, where,
                                         "a group match has no winner: a level score is a draw"));
        }
        if (set->notes) {
            FeedDocument probe;
            // Notes may hold tab and newline but no other character below 0x20; the rest is tested
            // by parsing the escaped text inside a throwaway element, so text the parser rejects
            // is refused here.
            const bool control = std::any_of(set->notes->begin(), set->notes->end(), [](char c) {
                return static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n';
            });
            if (control || !probe.parse("<n>" + EscapeXmlText(*set->notes) + "</n>")) {
                return makeUnexpected(refuse(PublishRefusal::BadNotes, "--notes",
                                             "not UTF-8 text without control characters"));
            }
        }
        // Scores are written from the numbers, so they carry no leading zeros; a winner is stored
        // only for a level score, since any other score decides it.
        m->score1 = std::to_string(set->goals1);
        m->score2 = std::to_string(set->goals2);
        m->winner = level ? set->winner : std::nullopt;
        m->notes = set->notes;
    } else if (const auto* clear = std::get_if<ClearResult>(&change)) {
        TournamentMatch* m = t.match(clear->match);
        if (!m) {
            return makeUnexpected(refuse(PublishRefusal::UnknownMatch,
                                         "match " + std::to_string(clear->match),
                                         "no such match in the matches feed"));
        }
        // Clearing sets both scores to the no-result text and drops the winner; the notes stay as
        // they are.
        m->score1 = m->score2 = kNoResult;
        m->winner.reset();
    }
    // Checked on the changed tournament, so a change that breaks a rule elsewhere is refused
    // before either feed is edited.
    if (const auto problems = ResultProblems(t); !problems.empty()) {
        return makeUnexpected(refuse(PublishRefusal::FeedFaulty, problems.front()));
    }

    // Only knockout matches that still have goals are compared: each side's resolved team now
    // against the text the feed held before the change.
    const Resolution after = Resolve(t);
    for (const KnockoutPairing& pairing : kBracket) {
        const TournamentMatch* m = t.match(pairing.match);
        if (!m || !Goals(*m)) continue;
        const std::string where = "match " + std::to_string(m->number);
        const auto& now = after.slots.at(m->number);
        const auto& was = written.at(m->number);
        // Each row pairs the resolved side with its bracket placeholder, and the written side with
        // the field name the message uses.
        const std::pair<const std::string*, const char*> sides[2][2] = {
            {{&now.first, pairing.team1}, {&was.first, "team1"}},
            {{&now.second, pairing.team2}, {&was.second, "team2"}}};
        for (const auto& side : sides) {
            const std::string& team = *side[0].first;
            const std::string& old = *side[1].first;
            const char* field = side[1].second;
            // A side falling back to its placeholder would leave a result on a match whose teams
            // are not decided.
            if (undecided(team, side[0].second)) {
                return makeUnexpected(refuse(PublishRefusal::ResultInTheWay, where,
                                             std::string("it has a result, but its ") + field +
                                                 " would no longer be decided (" + team +
                                                 "); clear " + where + " first"));
            }
            // A side that changes from one named team to another is refused too; a change from the
            // placeholder to a team is the fill itself and passes.
            if (old != team && !undecided(old, side[0].second)) {
                return makeUnexpected(refuse(PublishRefusal::ResultInTheWay, where,
                                             "it has a result with " + quoted(old) + " as " +
                                                 field + ", which would become " + quoted(team) +
                                                 "; clear " + where + " first"));
            }
        }
    }

    FeedEditor matches(feeds.matches);
    for (TournamentMatch& m : t.matches) {
        // Team slots are written only for matches the resolution covers; scores are written for
        // every match.
        if (const auto slots = after.slots.find(m.number); slots != after.slots.end()) {
            matches.setText(m.team1Node, slots->second.first);
            matches.setText(m.team2Node, slots->second.second);
        }
        matches.setText(m.score1Node, m.score1);
        matches.setText(m.score2Node, m.score2);
        // keep counts the winner elements to leave: the first is reused for the new winner, every
        // other one is removed, and a match without a winner loses all of them.
        std::size_t keep = 0;
        if (m.winner) {
            if (m.winnerNodes.empty()) {
                matches.insertAfter(m.score2Node, "winner", *m.winner);
            } else {
                matches.setText(m.winnerNodes.front(), *m.winner);
                keep = 1;
            }
        }
        for (std::size_t w = keep; w < m.winnerNodes.size(); ++w) matches.remove(m.winnerNodes[w]);
        if (m.notes) {
            if (m.notesNode) {
                matches.setText(m.notesNode, *m.notes);
            } else {
                // New notes go after the match element's last child when that child is an element,
                // and otherwise after score2.
                matches.insertAfter(m.element.last_child().type() == pugi::node_element
                                        ? m.element.last_child()
                                        : m.score2Node,
                                    "matchnotes", *m.notes);
            }
        }
    }

    // Each group's rows go to the places its teams hold in the feed, in standing order, so that
    // groups keep their places and whatever lies between the rows stays.
    FeedEditor teams(feeds.teams);
    std::map<std::string, const TournamentTeam*> teamByName;
    for (const TournamentTeam& team : t.teams) teamByName.emplace(team.record.name, &team);
    // nextPlace counts, per group, how many of that group's feed places are already filled, so the
    // nth team of group A in feed order receives the nth standing row of group A.
    std::map<std::string, std::size_t> nextPlace;
    std::map<std::string, const std::vector<StandingRow>*> tableOf;
    for (const auto& [group, table] : after.groups) tableOf[group] = &table;
    for (const TournamentTeam& place : t.teams) {
        const StandingRow& row =
            tableOf.at(place.record.group)->at(nextPlace[place.record.group]++);
        // The row's team can differ from the team at this place; that team's own element supplies
        // the bytes, which then replace the element at this place.
        const TournamentTeam& team = *teamByName.at(row.team);
        const auto text = teamText(feeds.teams, team, row);
        if (!text) {
            return makeUnexpected(refuse(PublishRefusal::FeedNotReadable, kTeamsFile,
                                         "its elements cannot be edited in place"));
        }
        teams.replace(place.element, *text);
    }

    std::optional<std::string> newMatches = matches.result();
    std::optional<std::string> newTeams = teams.result();
    if (!newMatches || !newTeams) {
        // Only a feed whose parsed places are not its bytes, or records inside records, gets here.
        return makeUnexpected(refuse(PublishRefusal::FeedNotReadable,
                                     newMatches ? kTeamsFile : kMatchesFile,
                                     "its elements cannot be edited in place"));
    }
    // What is written must read as it did: never hand the viewer a feed it cannot load.
    FeedDocument check;
    if (const ParseOutcome parsed = check.parse(*newMatches); !parsed) {
        return makeUnexpected(
            refuse(PublishRefusal::FeedNotReadable, kMatchesFile, "edited: " + parsed.message()));
    }
    if (const ParseOutcome parsed = check.parse(*newTeams); !parsed) {
        return makeUnexpected(
            refuse(PublishRefusal::FeedNotReadable, kTeamsFile, "edited: " + parsed.message()));
    }
    // The caller receives both edited texts together or a refusal, never one feed edited without
    // the other.
    return FeedTexts{std::move(*newMatches), std::move(*newTeams)};
}

}  // namespace calvora
