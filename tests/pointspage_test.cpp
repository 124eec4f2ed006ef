/*
 * Checks the standings page and the data behind it. BuildPointsPage must give an exact single-line
 * HTML string: a fixed head and header row, then the teams in feed order, with a section heading
 * each time the group differs from the one before, compared case-sensitively. StandingsSections
 * must follow the same rules, and every text taken from the feed must be escaped. ReadTeams must
 * read the sample feed in order and reject a team missing any child, naming the team's position
 * and the child.
 */
#include "core/pointspage.h"

#include <gtest/gtest.h>

#include "tests/testdata.h"

namespace calvora {
namespace {

// Its length is pinned at 255 bytes by the first test.
const std::string kHead =
    "<html><head><style>body{background-color:#E9FF9A;} table td {border-collapse:collapse;"
    "font-family:arial;font-size:11px;padding:2px;border:1px solid #B4E500;font-weight:bold;} "
    ".bld{font-weight:bold;font-size:13px;color:#FF6600;}</style></head><body><table>";
const std::string kColumns =
    "<tr><td>Team</td><td>Played</td><td>Won</td><td>Draw</td><td>Lost</td>"
    "<td>Goals For</td><td>Goals Against</td><td>Points</td></tr>";
const std::string kTail = "</table></body></html>";

// A section opens with an empty spacer row, then the heading row in the 'bld' style.
std::string group(const std::string& g) {
    return "<tr><td colspan=8>&nbsp;</td></tr><tr><td colspan=8 class='bld'>Group " + g +
           "</td></tr>";
}
// Name then the seven figures 3, 2, 1, 0, 5, 2, 7, which team() below fills in the same order.
std::string row(const std::string& name) {
    return "<tr><td>" + name +
           "</td><td>3</td><td>2</td><td>1</td><td>0</td><td>5</td><td>2</td><td>7</td></tr>";
}
// Fields in order: name, group, played, won, draw, lost, goals for, goals against, points, id; the
// id never appears in the page.
TeamRecord team(const std::string& name, const std::string& g) {
    return {name, g, "3", "2", "1", "0", "5", "2", "7", "id"};
}

TEST(BuildPointsPage, ExactPage) {
    EXPECT_EQ(kHead.size(), 255u);
    // With no teams only the head, header row and tail remain.
    EXPECT_EQ(BuildPointsPage({}), kHead + kColumns + kTail);
    // Groups are neither sorted nor merged: A after B opens a second A section.
    EXPECT_EQ(BuildPointsPage({team("Valdoria", "A"), team("Marovia", "A"), team("Brannock", "B"),
                               team("Serevan", "B"), team("Ostrenia", "A")}),
              kHead + kColumns + group("A") + row("Valdoria") + row("Marovia") + group("B") +
                  row("Brannock") + row("Serevan") + group("A") + row("Ostrenia") + kTail);
}

TEST(BuildPointsPage, GroupRules) {
    // Exact comparison: "a" after "A" opens a section; an empty first group opens none, an
    // empty group after a named one opens one headed "Group ".
    EXPECT_EQ(BuildPointsPage({team("X", "A"), team("Y", "a")}),
              kHead + kColumns + group("A") + row("X") + group("a") + row("Y") + kTail);
    EXPECT_EQ(BuildPointsPage({team("X", ""), team("Y", "B"), team("Z", "")}),
              kHead + kColumns + row("X") + group("B") + row("Y") + group("") + row("Z") + kTail);
}

TEST(StandingsSections, FollowThePagesGroupRules) {
    using Row = std::array<std::string, 8>;
    // A row is the name and the seven figures: no group and no id.
    const Row x = {"X", "3", "2", "1", "0", "5", "2", "7"};
    const Row y = {"Y", "3", "2", "1", "0", "5", "2", "7"};
    const Row z = {"Z", "3", "2", "1", "0", "5", "2", "7"};
    const struct {
        const char* name;
        std::vector<TeamRecord> teams;
        std::vector<StandingsSection> sections;
    } cases[] = {
        {"none", {}, {}},
        {"one group", {team("X", "A"), team("Y", "A")}, {{"Group A", {x, y}}}},
        {"a group again",
         {team("X", "A"), team("Y", "B"), team("Z", "A")},
         {{"Group A", {x}}, {"Group B", {y}}, {"Group A", {z}}}},
        {"letter case", {team("X", "A"), team("Y", "a")}, {{"Group A", {x}}, {"Group a", {y}}}},
        {"empty groups",
         {team("X", ""), team("Y", "B"), team("Z", "")},
         {{std::nullopt, {x}}, {"Group B", {y}}, {"Group ", {z}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<StandingsSection> sections = StandingsSections(c.teams);
        ASSERT_EQ(sections.size(), c.sections.size());
        for (std::size_t i = 0; i < sections.size(); ++i) {
            EXPECT_EQ(sections[i].heading, c.sections[i].heading) << i;
            EXPECT_EQ(sections[i].rows, c.sections[i].rows) << i;
        }
    }
    // The column names run from Team to Points.
    EXPECT_STREQ(kStandingsColumns[0], "Team");
    EXPECT_STREQ(kStandingsColumns[7], "Points");
}

TEST(BuildPointsPage, FeedTextsAreEscaped) {
    const std::string page =
        BuildPointsPage({team("Gorr & Co", "<b>A</b>"),
                         {"\"Q\" 'R'", "B", "<1>", "", "", "", "", "", "&nbsp;", "id"}});
    EXPECT_NE(page.find("<td>Gorr &amp; Co</td>"), std::string::npos);
    EXPECT_NE(page.find("Group &lt;b&gt;A&lt;/b&gt;</td>"), std::string::npos);
    EXPECT_NE(page.find("<td>&quot;Q&quot; &#39;R&#39;</td><td>&lt;1&gt;</td>"), std::string::npos);
    // Text already written as an entity is escaped again, not passed through.
    EXPECT_NE(page.find("<td>&amp;nbsp;</td></tr>"), std::string::npos);
    EXPECT_EQ(page.find("<b>"), std::string::npos);
    // The page is built without line breaks.
    EXPECT_EQ(page.find('\n'), std::string::npos);
    EXPECT_EQ(page.find('\r'), std::string::npos);
}

TEST(ReadTeams, SampleFeedInFeedOrder) {
    FeedDocument doc;
    ASSERT_TRUE(doc.parse(readFile(samplePath("calvorateams.xml"))).ok());
    const auto teams = ReadTeams(doc);
    ASSERT_TRUE(teams) << teams.error().message();
    // The sample holds 32 teams, from group A to group H.
    ASSERT_EQ(teams->size(), 32u);
    EXPECT_EQ(teams->front().group, "A");
    EXPECT_EQ(teams->back().group, "H");
    const std::string page = BuildPointsPage(*teams);
    for (const char* g : {"A", "B", "C", "D", "E", "F", "G", "H"}) {
        // The trailing "<" makes each heading's text end at the group letter.
        EXPECT_NE(page.find("class='bld'>Group " + std::string(g) + "<"), std::string::npos) << g;
    }
}

TEST(ReadTeams, EveryChildIsRequiredIdIncluded) {
    const char* children[] = {"id",   "name", "group", "played",  "won",
                              "draw", "lost", "gfor",  "gagaint", "points"};
    for (const char* missing : children) {
        SCOPED_TRACE(missing);
        std::string second;
        for (const char* c : children) {
            // The second team gets every child but the one left out, each holding 1; "gagaint" is
            // the element name the feed uses.
            if (std::string(c) != missing) second += std::string("<") + c + ">1</" + c + ">";
        }
        FeedDocument doc;
        ASSERT_TRUE(doc.parse("<teams><team><id>1</id><name>A</name><group>A</group><played>0"
                              "</played><won>0</won><draw>0</draw><lost>0</lost><gfor>0</gfor>"
                              "<gagaint>0</gagaint><points>0</points></team><team>" +
                              second + "</team></teams>")
                        .ok());
        const auto teams = ReadTeams(doc);
        ASSERT_FALSE(teams);
        // Teams are counted from 1, and the first team is complete, so the fault is in team 2.
        EXPECT_EQ(teams.error().team, 2u);
        EXPECT_EQ(teams.error().element, missing);
        EXPECT_NE(teams.error().message().find(std::string("\"") + missing + "\""),
                  std::string::npos);
    }
}

}  // namespace
}  // namespace calvora
