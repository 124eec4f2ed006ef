// The calendar export on small feeds written here: times, texts, identities and what is left
// out, read back from the iCalendar text as written.
#include "core/calendarexport.h"

#include <gtest/gtest.h>

#include <regex>

#include "core/teamname.h"
#include "tests/support/icalendartext.h"

namespace calvora {
namespace {

struct Match {
    std::string number = "17", venue = "Ironbridge Stadium, Coldwater", date = "16-06-2027",
                time = "14.00", team1 = "Valdoria", team2 = "Marovia", score1 = "NA", score2 = "NA",
                notes = "";
};

std::string escapeXml(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '&':
                out += "&amp;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

std::string element(const char* name, const std::string& text) {
    // "-" leaves the element out.
    if (text == "-") return "";
    return std::string("<") + name + ">" + escapeXml(text) + "</" + name + ">";
}

std::string feed(const std::vector<Match>& matches) {
    std::string xml = "<tournament><matches>";
    for (const Match& m : matches) {
        xml += "<match>" + element("number", m.number) + element("venue", m.venue) +
               element("date", m.date) + element("time", m.time) + element("team1", m.team1) +
               element("team2", m.team2) + element("team1score", m.score1) +
               element("team2score", m.score2) + element("matchnotes", m.notes) + "</match>";
    }
    return xml + "</matches></tournament>";
}

constexpr std::int64_t kNow = 1812000000;  // 2027-06-03 05:20:00 UTC

CalendarExport exportOf(const std::vector<Match>& matches,
                        const std::optional<std::string>& team = std::nullopt,
                        std::int64_t now = kNow, const std::string& previous = {}) {
    FeedDocument doc;
    EXPECT_TRUE(doc.parse(feed(matches)).ok());
    return ExportCalendar(doc, team, now, previous);
}

ICalendarEvent onlyEvent(const CalendarExport& calendar) {
    const auto events = ICalendarEvents(calendar.text);
    EXPECT_EQ(1u, events.size()) << calendar.text;
    return events.empty() ? ICalendarEvent{} : events.front();
}

TEST(CalendarExport, WritesACalendarObject) {
    const CalendarExport calendar = exportOf({Match{}});
    const auto lines = ICalendarLines(calendar.text);
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ("BEGIN:VCALENDAR", lines.front());
    EXPECT_EQ("END:VCALENDAR", lines.back());
    EXPECT_NE(std::string::npos, calendar.text.find("\r\nVERSION:2.0\r\n"));
    EXPECT_NE(std::string::npos, calendar.text.find("\r\nPRODID:"));
    EXPECT_EQ(1, calendar.events);
    EXPECT_TRUE(calendar.leftOut.empty());
}

TEST(CalendarExport, StartsInUtcAndLastsTwoHours) {
    const struct {
        const char *date, *time, *start, *end;
    } cases[] = {
        {"16-06-2027", "14.00", "20270616T140000Z", "20270616T160000Z"},
        {"11-06-2027", "09.05", "20270611T090500Z", "20270611T110500Z"},
        {"1-7-2027", "0.0", "20270701T000000Z", "20270701T020000Z"},
        // The end runs into the next day, month and year.
        {"31-12-2027", "23.30", "20271231T233000Z", "20280101T013000Z"},
        {"29-02-2028", "22.15", "20280229T221500Z", "20280301T001500Z"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.date) + " " + c.time);
        Match m;
        m.date = c.date;
        m.time = c.time;
        const ICalendarEvent event = onlyEvent(exportOf({m}));
        EXPECT_EQ(c.start, event["DTSTART"]);
        EXPECT_EQ(c.end, event["DTEND"]);
        EXPECT_EQ("20270603T052000Z", event["DTSTAMP"]);
    }
}

TEST(CalendarExport, SummaryNamesTheMatchTheTeamsAndTheResultOnceThereIsOne) {
    const struct {
        const char *score1, *score2, *summary;
    } cases[] = {
        {"NA", "NA", "Match 17: Valdoria v Marovia"},
        {"2", "1", "Match 17: Valdoria 2-1 Marovia"},
        {"0", "0", "Match 17: Valdoria 0-0 Marovia"},
        // A result needs both scores, as on the board.
        {"2", "NA", "Match 17: Valdoria v Marovia"},
        {"NA", "1", "Match 17: Valdoria v Marovia"},
        {"-", "-", "Match 17: Valdoria v Marovia"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.score1) + ":" + c.score2);
        Match m;
        m.score1 = c.score1;
        m.score2 = c.score2;
        EXPECT_EQ(c.summary, onlyEvent(exportOf({m}))["SUMMARY"]);
    }
    Match leadingZero;
    leadingZero.number = "007";
    EXPECT_EQ("Match 7: Valdoria v Marovia", onlyEvent(exportOf({leadingZero}))["SUMMARY"]);
}

TEST(CalendarExport, VenueIsTheLocationAndNotesTheDescription) {
    Match m;
    m.notes = "Opening match; a minute's applause, then kick-off.\nSecond line \\ end";
    const ICalendarEvent event = onlyEvent(exportOf({m}));
    EXPECT_EQ("Ironbridge Stadium\\, Coldwater", event["LOCATION"]);
    EXPECT_EQ("Opening match\\; a minute's applause\\, then kick-off.\\nSecond line \\\\ end",
              event["DESCRIPTION"]);

    // A backslash before an n stays a backslash: some readers get this wrong, the text is right.
    Match path;
    path.venue = "C:\\next";
    EXPECT_EQ("C:\\\\next", onlyEvent(exportOf({path}))["LOCATION"]);

    Match bare;
    bare.notes = "";
    bare.venue = "-";
    const ICalendarEvent plain = onlyEvent(exportOf({bare}));
    EXPECT_FALSE(plain.has("DESCRIPTION"));
    EXPECT_FALSE(plain.has("LOCATION"));
}

// Bytes that are not UTF-8 never get this far: the feed's parse refuses them.
TEST(CalendarExport, TextsHaveNoControlCharacters) {
    Match m;
    m.notes = "carriage\r\nreturn\rand\x01 bell\ttab";
    FeedDocument doc;
    // Written as character references: XML itself keeps no lone CR.
    std::string xml = feed({m});
    xml.replace(xml.find('\r'), 1, "&#13;");
    xml.replace(xml.find('\r'), 1, "&#13;");
    ASSERT_TRUE(doc.parse(xml).ok());
    const ICalendarEvent event = onlyEvent(ExportCalendar(doc, std::nullopt, kNow));
    EXPECT_EQ("carriage\\nreturn\\nand bell\ttab", event["DESCRIPTION"]);
}

TEST(CalendarExport, LongTextsAreFoldedBetweenCharacters) {
    Match m;
    for (int i = 0; i < 100; ++i) m.notes += "Ödön, Ελλάδα; ";
    const CalendarExport calendar = exportOf({m});
    std::size_t start = 0;
    for (std::size_t end; (end = calendar.text.find("\r\n", start)) != std::string::npos;
         start = end + 2) {
        const std::string line = calendar.text.substr(start, end - start);
        EXPECT_LE(line.size(), 75u) << line;
        if (line.size() > 1 && line[0] == ' ') {
            EXPECT_NE(0x80, static_cast<unsigned char>(line[1]) & 0xC0) << "split character";
        }
    }
    EXPECT_EQ(start, calendar.text.size()) << "the text ends with CRLF";
}

std::string uidOf(const CalendarExport& calendar, std::size_t index = 0) {
    const auto events = ICalendarEvents(calendar.text);
    return index < events.size() ? events[index]["UID"] : std::string();
}

std::vector<Match> tournament() {
    Match a, b, c;
    a.number = "1";
    a.date = "11-06-2027";
    b.number = "2";
    b.venue = "Kingsmead Stadium, Aldrecht";
    c.number = "3";
    c.team1 = "Ostrenia";
    c.team2 = "Kestrel Isles";
    return {a, b, c};
}

TEST(CalendarExport, UidsAreStableForOneTournamentAndDistinctAcrossMatchesAndTournaments) {
    const std::vector<Match> before = tournament();
    const std::string uid1 = uidOf(exportOf(before), 0);
    EXPECT_TRUE(std::regex_match(uid1, std::regex("match-1-[0-9a-f]{16}@calvora"))) << uid1;
    EXPECT_NE(uid1, uidOf(exportOf(before), 1));

    // Results, notes, a moved kick-off and knockout teams filled in keep every UID.
    std::vector<Match> later = before;
    later[0].score1 = "3";
    later[0].score2 = "0";
    later[1].notes = "Postponed by a day.";
    later[1].date = "17-06-2027";
    later[1].time = "18.00";
    later[2].team1 = "Winner A";
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(uidOf(exportOf(before), i),
                  uidOf(exportOf(later, std::nullopt, kNow + 86400), i));
    }
    // The filter does not change them.
    EXPECT_EQ(uidOf(exportOf(before), 2), uidOf(exportOf(before, std::string("ostrenia"))));

    // Another tournament: another year, or other grounds.
    std::vector<Match> nextEdition = before;
    for (Match& m : nextEdition) m.date.replace(6, 4, "2031");
    EXPECT_NE(uid1, uidOf(exportOf(nextEdition)));
    std::vector<Match> elsewhere = before;
    elsewhere[1].venue = "Estadio del Faro, Sanvera";
    EXPECT_NE(uid1, uidOf(exportOf(elsewhere)));
}

TEST(CalendarExport, MatchesThatCannotBeEventsAreLeftOutAndNamed) {
    std::vector<Match> matches(9);
    for (std::size_t i = 0; i < matches.size(); ++i) matches[i].number = std::to_string(i + 1);
    matches[1].number = "-";
    matches[2].number = "x3";
    matches[3].number = "1";  // the same as the first
    matches[4].date = "31-02-2027";
    matches[5].time = "-";
    matches[6].team2 = "-";
    matches[7].time = "14";
    matches[8].date = "16-06-10000";
    const CalendarExport calendar = exportOf(matches);
    EXPECT_EQ(1, calendar.events);
    const struct {
        const char *where, *why;
    } expected[] = {
        {"match element 2", "no \"number\" element"},
        {"match element 3", "its number \"x3\" is not a whole number"},
        {"match 1", "an earlier match element (match element 4 is this one) has the same number"},
        {"match 5",
         "the kick-off date \"31-02-2027\" and time \"14.00\" are not a day and a time of day"},
        {"match 6", "no \"time\" element"},
        {"match 7", "no \"team1\" or \"team2\" element"},
        {"match 8",
         "the kick-off date \"16-06-2027\" and time \"14\" are not a day and a time of day"},
        {"match 9", "the kick-off date \"16-06-10000\" lies outside the years 1 to 9999"},
    };
    ASSERT_EQ(std::size(expected), calendar.leftOut.size());
    for (std::size_t i = 0; i < calendar.leftOut.size(); ++i) {
        EXPECT_EQ(expected[i].where, calendar.leftOut[i].where);
        EXPECT_EQ(expected[i].why, calendar.leftOut[i].why);
    }
    EXPECT_EQ("Match 1: Valdoria v Marovia", onlyEvent(calendar)["SUMMARY"]);
}

TEST(CalendarExport, TeamFilterKeepsThatTeamsMatchesWhateverTheCaseAndBlanks) {
    std::vector<Match> matches(4);
    for (std::size_t i = 0; i < matches.size(); ++i) matches[i].number = std::to_string(i + 1);
    matches[0].team1 = "Östrenia";
    matches[1].team2 = " Östrenia ";
    matches[2].team1 = "Östrenia B";
    matches[3].team2 = "-";  // cannot be matched, so not named either
    matches[3].team1 = "Ghost";
    for (const char* typed : {"Östrenia", "  östrenia\t", "ÖSTRENIA"}) {
        SCOPED_TRACE(typed);
        const CalendarExport calendar = exportOf(matches, std::string(typed));
        const auto events = ICalendarEvents(calendar.text);
        ASSERT_EQ(2u, events.size());
        EXPECT_EQ("Match 1: Östrenia v Marovia", events[0]["SUMMARY"]);
        EXPECT_EQ("Match 2: Valdoria v Östrenia", events[1]["SUMMARY"]);
        EXPECT_TRUE(calendar.leftOut.empty());
    }
    EXPECT_EQ(0, exportOf(matches, std::string("Atlantis")).events);
    // A kept match that cannot be converted is still named.
    matches[0].time = "late";
    EXPECT_EQ(1u, exportOf(matches, std::string("östrenia")).leftOut.size());
}

TEST(CalendarExport, TeamNamesFoldLatinGreekAndCyrillicCapitals) {
    EXPECT_EQ("côte d'ivoire", FoldTeamName("  CÔTE D'IVOIRE "));
    EXPECT_EQ("ελλάδα", FoldTeamName("ΕΛΛΆΔΑ"));
    EXPECT_EQ("україна", FoldTeamName("УКРАЇНА"));
    EXPECT_EQ("łódź", FoldTeamName("ŁÓDŹ"));
    EXPECT_EQ("日本", FoldTeamName("日本"));
}

int sequenceOf(const ICalendarEvent& event) {
    return std::stoi(event["SEQUENCE"]);
}

TEST(CalendarExport, SequenceAndLastModifiedMoveOnlyWhenTheMatchChanges) {
    const std::vector<Match> first = tournament();
    const CalendarExport one = exportOf(first, std::nullopt, kNow);
    for (const ICalendarEvent& e : ICalendarEvents(one.text)) {
        EXPECT_EQ(0, sequenceOf(e));
        EXPECT_EQ("20270603T052000Z", e["LAST-MODIFIED"]);
    }

    // Exported again a day later over the first export: nothing changed, nothing moves.
    const std::int64_t dayLater = kNow + 86400;
    const CalendarExport same = exportOf(first, std::nullopt, dayLater, one.text);
    for (const ICalendarEvent& e : ICalendarEvents(same.text)) {
        EXPECT_EQ(0, sequenceOf(e));
        EXPECT_EQ("20270603T052000Z", e["LAST-MODIFIED"]);
        EXPECT_EQ("20270604T052000Z", e["DTSTAMP"]);
    }

    // Match 1 gets a result, match 2 new notes: those two move on, match 3 stays.
    std::vector<Match> changed = first;
    changed[0].score1 = "1";
    changed[0].score2 = "0";
    changed[1].notes = "Kick-off moved by the referee's late arrival";
    const CalendarExport two = exportOf(changed, std::nullopt, dayLater, same.text);
    auto events = ICalendarEvents(two.text);
    ASSERT_EQ(3u, events.size());
    EXPECT_EQ(1, sequenceOf(events[0]));
    EXPECT_EQ(1, sequenceOf(events[1]));
    EXPECT_EQ(0, sequenceOf(events[2]));
    EXPECT_EQ("20270604T052000Z", events[0]["LAST-MODIFIED"]);
    EXPECT_EQ("20270604T052000Z", events[1]["LAST-MODIFIED"]);
    EXPECT_EQ("20270603T052000Z", events[2]["LAST-MODIFIED"]);

    // A correction of the result counts up again.
    changed[0].score2 = "1";
    const CalendarExport three = exportOf(changed, std::nullopt, dayLater + 60, two.text);
    events = ICalendarEvents(three.text);
    EXPECT_EQ(2, sequenceOf(events[0]));
    EXPECT_EQ(1, sequenceOf(events[1]));

    // Without an earlier export the result alone orders the versions.
    events = ICalendarEvents(exportOf(changed, std::nullopt, kNow, "not a calendar").text);
    EXPECT_EQ(1, sequenceOf(events[0]));
    EXPECT_EQ(0, sequenceOf(events[1]));
}

}  // namespace
}  // namespace calvora
