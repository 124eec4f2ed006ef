/*
 * Shared rules for reading a match's fields: cleaning team names, telling a result from "NA",
 * reading placeholder teams, naming stages and testing whether a team plays. ParsePlaceholder
 * works on the cleaned name, and IsPlaceholderTeam and TeamInWords both go through it, so stray
 * blanks never change what a name means.
 */
#include "core/matchrules.h"

#include "core/boardlayout.h"
#include "core/teamname.h"

namespace calvora {

namespace {

bool blank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

}  // namespace

std::string CleanTeamName(std::string_view name) {
    std::string out;
    out.reserve(name.size());
    // gap turns on only once some text has been written, so leading blanks vanish; trailing blanks
    // set it, but no character follows to emit the space. Example: "  Val\t\ndoria \n" becomes
    // "Val doria".
    bool gap = false;
    for (char c : name) {
        if (blank(c)) {
            gap = !out.empty();
            continue;
        }
        if (gap) out += ' ';
        gap = false;
        out += c;
    }
    return out;
}

bool HasResult(std::string_view score1, std::string_view score2) {
    return !score1.empty() && !score2.empty() && score1 != kNoScore && score2 != kNoScore;
}

bool HasResult(const MatchFields& match) {
    return HasResult(match.team1score, match.team2score);
}

std::optional<Placeholder> ParsePlaceholder(std::string_view team) {
    const std::string name = CleanTeamName(team);
    // A digit 1 to 4, then a letter A to H, in that order: "1A" gives group 'A', place 1, while
    // "A1", "5A" and "1a" are ordinary names.
    if (name.size() == 2 && name[0] >= '1' && name[0] <= '4' && name[1] >= 'A' && name[1] <= 'H') {
        return Placeholder{Placeholder::GroupPlace, name[1], name[0] - '0', 0};
    }
    if (name.size() == 3 && (name[0] == 'W' || name[0] == 'L') && isDigit(name[1]) &&
        isDigit(name[2])) {
        const int match = (name[1] - '0') * 10 + (name[2] - '0');
        // Two digits outside 49 to 64, such as "W48" or "L05", leave the text an ordinary name.
        if (match < 49 || match > 64) return std::nullopt;
        return Placeholder{name[0] == 'W' ? Placeholder::Winner : Placeholder::Loser, 0, 0, match};
    }
    return std::nullopt;
}

bool IsPlaceholderTeam(std::string_view team) {
    return ParsePlaceholder(team).has_value();
}

std::string TeamInWords(std::string_view team) {
    const std::optional<Placeholder> p = ParsePlaceholder(team);
    if (!p) return CleanTeamName(team);
    switch (p->kind) {
        case Placeholder::GroupPlace: {
            static const char* const kPlaces[] = {"winner", "runner-up", "third", "fourth"};
            // place is 1 to 4 by the parse, so place - 1 always falls within kPlaces.
            return std::string("group ") + p->group + " " + kPlaces[p->place - 1];
        }
        case Placeholder::Winner:
            return "winner of match " + std::to_string(p->match);
        case Placeholder::Loser:
            return "loser of match " + std::to_string(p->match);
    }
    return CleanTeamName(team);
}

std::string StageName(long long matchNumber) {
    // Match 64 is settled here; any other number takes the title of the first board block that
    // lists it, with the two plural titles made singular.
    if (matchNumber == 64) return "Final";
    for (const BoardBlock& b : BoardBlocks()) {
        for (int number : b.matches) {
            if (number != matchNumber) continue;
            if (b.title == "Quarter-finals") return "Quarter-final";
            if (b.title == "Semi-finals") return "Semi-final";
            return b.title;
        }
    }
    return {};
}

bool PlaysIn(const MatchFields& match, std::string_view foldedTeam) {
    // An empty folded name matches nothing, even a side whose folded name is also empty.
    return !foldedTeam.empty() &&
           (FoldTeamName(match.team1) == foldedTeam || FoldTeamName(match.team2) == foldedTeam);
}

}  // namespace calvora
