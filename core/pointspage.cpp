/*
 * Reads the teams feed into TeamRecords and turns them into the standings page. ReadTeams stops at
 * the first incomplete team; StandingsSections splits the records wherever the group text changes;
 * BuildPointsPage writes the header row, then a heading and one row per team for each section,
 * escaping every feed text.
 */
#include "core/pointspage.h"

namespace calvora {

namespace {

constexpr const char* kHead =
    "<html><head><style>body{background-color:#E9FF9A;} table td "
    "{border-collapse:collapse;font-family:arial;font-size:11px;padding:2px;border:1px solid "
    "#B4E500;font-weight:bold;} "
    ".bld{font-weight:bold;font-size:13px;color:#FF6600;}</style></head><body><table>";
constexpr const char* kTail = "</table></body></html>";

// Replaces the five characters that can open markup or end a quoted attribute value, so a name
// such as "A<b>" shows as written.
std::string EscapeHtml(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&#39;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

}  // namespace

std::string TeamReadError::message() const {
    // For example: Team 3 (Valdoria) in the teams feed has no "points" element. Without a name,
    // the parentheses are left out.
    std::string text = "Team " + std::to_string(team);
    if (!teamName.empty()) text += " (" + teamName + ")";
    return text + " in the teams feed has no \"" + element + "\" element.";
}

Expected<std::vector<TeamRecord>, TeamReadError> ReadTeams(const FeedDocument& pointsDoc) {
    std::vector<TeamRecord> teams;
    const std::vector<FeedRecord> records = pointsDoc.teams();
    teams.reserve(records.size());
    for (std::size_t i = 0; i < records.size(); ++i) {
        const RecordChildren<TeamRecord> children(records[i]);
        TeamRecord team = children.fields();
        if (const char* missing = children.firstMissing()) {
            // The name is given only when it was read before the missing element.
            const bool nameRead = std::string(missing) != "id" && std::string(missing) != "name";
            // i + 1 gives a 1-based position, so the first team element is reported as team 1.
            return makeUnexpected(TeamReadError{i + 1, missing, nameRead ? team.name : ""});
        }
        teams.push_back(std::move(team));
    }
    return teams;
}

std::vector<StandingsSection> StandingsSections(const std::vector<TeamRecord>& teams) {
    std::vector<StandingsSection> sections;
    std::string currentGroup;
    for (const TeamRecord& t : teams) {
        // currentGroup starts empty, so teams with an empty group at the start skip this branch
        // and fall to the next, which opens one section without a heading; an empty group after a
        // named one still opens a section, headed "Group ".
        if (t.group != currentGroup) {
            currentGroup = t.group;
            sections.push_back({"Group " + t.group, {}});
        } else if (sections.empty()) {
            sections.push_back({std::nullopt, {}});
        }
        sections.back().rows.push_back(
            {t.name, t.played, t.won, t.draw, t.lost, t.gfor, t.gagaint, t.points});
    }
    return sections;
}

std::string BuildPointsPage(const std::vector<TeamRecord>& teams) {
    std::string page = std::string(kHead) + "<tr>";
    for (const char* column : kStandingsColumns) page += std::string("<td>") + column + "</td>";
    page += "</tr>";
    for (const StandingsSection& section : StandingsSections(teams)) {
        if (section.heading) {
            // Each heading row follows a blank spacer row spanning all eight columns.
            page += "<tr><td colspan=8>&nbsp;</td></tr><tr><td colspan=8 class='bld'>";
            page += EscapeHtml(*section.heading) + "</td></tr>";
        }
        for (const auto& row : section.rows) {
            page += "<tr><td>";
            bool first = true;
            for (const std::string& cell : row) {
                // The separator goes only between cells, so each row gets exactly one cell per
                // column.
                if (!first) page += "</td><td>";
                page += EscapeHtml(cell);
                first = false;
            }
            page += "</td></tr>";
        }
    }
    return page + kTail;
}

}  // namespace calvora
