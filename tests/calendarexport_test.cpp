// The calendar export on small feeds written here: times, texts, identities and what is left
// out, read back from the iCalendar text as written.
#include "core/calendarexport.h"

#include <gtest/gtest.h>

#include <functional>
#include <regex>
#include <set>

#include "core/feedspans.h"
#include "core/teamname.h"
#include "tests/support/icalendartext.h"

namespace calvora {
namespace {

// One match element of the feed, with defaults that give the summary "Group A · Match 17: Valdoria
// v Marovia"; each test changes only the fields it checks. The scores "NA" mean no result yet.
struct Match {
    std::string number = "17", venue = "Ironbridge Stadium, Coldwater", date = "16-06-2027",
                time = "14.00", team1 = "Valdoria", team2 = "Marovia", score1 = "NA", score2 = "NA",
                notes = "";
};

// The text is XML-escaped, so quotes, ampersands and angle brackets still parse. Returning nothing
// for "-" makes the parsed record lack the child, which reaches the "no ... element" paths; an
// empty string instead writes an element with empty text.
std::string element(const char* name, const std::string& text) {
    // "-" leaves the element out.
    if (text == "-") return "";
    return std::string("<") + name + ">" + EscapeXmlText(text) + "</" + name + ">";
}

// The order of matches in the vector is their order in the feed, and the tests rely on it as the
// order of the events and of the leftOut entries.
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

// Every first DTSTAMP and LAST-MODIFIED below is this instant; adding 60 gives 20270603T052100Z,
// 3600 gives 20270603T062000Z and 86400 gives 20270604T052000Z.
constexpr std::int64_t kNow = 1812000000;  // 2027-06-03 05:20:00 UTC
// This address takes part in the identities: a different port or a file URL gives different UIDs
// (TwoTournamentsNeverShareAUid).
const std::string kSource = "http://127.0.0.1:8080/calvora/calvoramatches.xml";

// By default the export runs unfiltered at kNow, with no earlier export, no reminder and kSource.
// A feed that fails to parse is reported, but the export still runs on whatever doc holds.
CalendarExport exportOf(const std::vector<Match>& matches,
                        const std::optional<std::string>& team = std::nullopt,
                        std::int64_t now = kNow, const std::string& previous = {},
                        std::optional<int> remind = std::nullopt,
                        const std::string& source = kSource) {
    FeedDocument doc;
    EXPECT_TRUE(doc.parse(feed(matches)).ok());
    CalendarRequest request;
    request.team = team;
    request.now = now;
    request.source = source;
    request.previousExport = previous;
    request.remindMinutes = remind;
    return ExportCalendar(doc, request);
}

// On no events this returns an empty event, so the caller's EXPECTs fail instead of reading past
// the end.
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
    // Searching with CRLF on both sides checks both the property and that lines end in CRLF.
    EXPECT_NE(std::string::npos, calendar.text.find("\r\nVERSION:2.0\r\n"));
    EXPECT_NE(std::string::npos, calendar.text.find("\r\nPRODID:"));
    EXPECT_EQ(1, calendar.events);
    EXPECT_TRUE(calendar.leftOut.empty());
}

// Dates are written day-month-year with dashes and times hour.minute with a dot, as in the feed.
// The start is that wall time read as UTC and the end two hours later. "1-7-2027" and "0.0" show
// that single digits are read too. The last two cases carry the end across a year and across a
// leap day: 23:30 plus two hours is 01:30 on 2028-01-01.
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
        // DTSTAMP is the time of the export, not of the kick-off, so it is the same in every case.
        EXPECT_EQ("20270603T052000Z", event["DTSTAMP"]);
    }
}

TEST(CalendarExport, SummaryNamesTheMatchTheTeamsAndTheResultOnceThereIsOne) {
    // A result is written only when both scores are present and neither is "NA". The two scores
    // are then joined by an en dash in place of "v".
    const struct {
        const char *score1, *score2, *summary;
    } cases[] = {
        {"NA", "NA", "Group A · Match 17: Valdoria v Marovia"},
        {"2", "1", "Group A · Match 17: Valdoria 2–1 Marovia"},
        {"0", "0", "Group A · Match 17: Valdoria 0–0 Marovia"},
        // A result needs both scores, as on the board.
        {"2", "NA", "Group A · Match 17: Valdoria v Marovia"},
        {"NA", "1", "Group A · Match 17: Valdoria v Marovia"},
        {"-", "-", "Group A · Match 17: Valdoria v Marovia"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.score1) + ":" + c.score2);
        Match m;
        m.score1 = c.score1;
        m.score2 = c.score2;
        EXPECT_EQ(c.summary, onlyEvent(exportOf({m}))["SUMMARY"]);
    }
    // Leading zeros are dropped, and the stage is looked up by the number's value: "007" becomes
    // match 7, in Group D.
    Match leadingZero;
    leadingZero.number = "007";
    EXPECT_EQ("Group D · Match 7: Valdoria v Marovia",
              onlyEvent(exportOf({leadingZero}))["SUMMARY"]);
}

TEST(CalendarExport, SummaryNamesTheStageAndSaysPlaceholdersInWords) {
    // From these cases, numbers 1 to 48 are group matches, 49 to 56 the round of 16, and 57, 61,
    // 63 and 64 the later rounds. "1A" reads as group A's winner, "2B" as group B's runner-up, and
    // "W49" and "L61" as the winner and loser of those matches. Placeholders are trimmed first, as
    // in " 2G ".
    const struct {
        const char *number, *team1, *team2, *summary;
    } cases[] = {
        {"1", "Valdoria", "Kestrel Isles", "Group A · Match 1: Valdoria v Kestrel Isles"},
        {"48", "Corvand", "Rhunmoor", "Group H · Match 48: Corvand v Rhunmoor"},
        {"49", "1A", "2B", "Round of 16 · Match 49: group A winner v group B runner-up"},
        {"56", "1H", " 2G ", "Round of 16 · Match 56: group H winner v group G runner-up"},
        {"57", "W49", "W50", "Quarter-final · Match 57: winner of match 49 v winner of match 50"},
        {"61", "W57", "Valdoria", "Semi-final · Match 61: winner of match 57 v Valdoria"},
        {"63", "L61", "L62", "Third place · Match 63: loser of match 61 v loser of match 62"},
        {"64", "W61", "W62", "Final · Match 64: winner of match 61 v winner of match 62"},
        // A number the board has no slot for has no stage.
        {"65", "Valdoria", "Marovia", "Match 65: Valdoria v Marovia"},
        // Blanks and line breaks inside a name count once, as everywhere.
        {"2", " Sable\n  Reach ", "Marovia", "Group A · Match 2: Sable Reach v Marovia"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        Match m;
        m.number = c.number;
        m.team1 = c.team1;
        m.team2 = c.team2;
        const ICalendarEvent event = onlyEvent(exportOf({m}));
        EXPECT_EQ(c.summary, event["SUMMARY"]);
    }
}

TEST(CalendarExport, VenueIsTheLocationAndNotesTheDescription) {
    Match m;
    // This holds each character that text values escape: ";" becomes "\;", "," becomes "\,", the
    // line break becomes "\n" and the backslash "\\". The apostrophe is left as it is.
    m.notes = "Opening match; a minute's applause, then kick-off.\nSecond line \\ end";
    const ICalendarEvent event = onlyEvent(exportOf({m}));
    EXPECT_EQ("Ironbridge Stadium\\, Coldwater", event["LOCATION"]);
    EXPECT_EQ("Opening match\\; a minute's applause\\, then kick-off.\\nSecond line \\\\ end",
              event["DESCRIPTION"]);

    // A backslash before an n stays a backslash: some readers get this wrong, the text is right.
    Match path;
    // The C++ literal is the seven characters C:\next; the backslash is doubled, so a reader must
    // not see a line break.
    path.venue = "C:\\next";
    EXPECT_EQ("C:\\\\next", onlyEvent(exportOf({path}))["LOCATION"]);

    // Both an empty notes element and a missing venue leave their property out altogether, rather
    // than writing it empty.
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
    // As the expected text shows, CRLF and the lone CR each become one "\n", \x01 is dropped, and
    // the tab is kept.
    m.notes = "carriage\r\nreturn\rand\x01 bell\ttab";
    FeedDocument doc;
    // Written as character references: XML itself keeps no lone CR.
    std::string xml = feed({m});
    // The first find hits the CR of "\r\n" and the second the lone one, so both reach the parser
    // as character references.
    xml.replace(xml.find('\r'), 1, "&#13;");
    xml.replace(xml.find('\r'), 1, "&#13;");
    ASSERT_TRUE(doc.parse(xml).ok());
    // The request is built by hand because exportOf would rebuild the feed without the character
    // references. It has no team, source or earlier export.
    CalendarRequest request;
    request.now = kNow;
    const ICalendarEvent event = onlyEvent(ExportCalendar(doc, request));
    EXPECT_EQ("carriage\\nreturn\\nand bell\ttab", event["DESCRIPTION"]);
}

TEST(CalendarExport, LongTextsAreFoldedBetweenCharacters) {
    Match m;
    // Ö, ö and the Greek letters take two bytes each in UTF-8, so a fold made by counting bytes
    // alone would land inside a character somewhere in these 100 repeats.
    for (int i = 0; i < 100; ++i) m.notes += "Ödön, Ελλάδα; ";
    const CalendarExport calendar = exportOf({m});
    std::size_t start = 0;
    // The loop walks the text one CRLF-ended line at a time; each physical line must be at most 75
    // octets.
    for (std::size_t end; (end = calendar.text.find("\r\n", start)) != std::string::npos;
         start = end + 2) {
        const std::string line = calendar.text.substr(start, end - start);
        EXPECT_LE(line.size(), 75u) << line;
        // A continuation line starts with a space. A following byte of the form 10xxxxxx would be
        // the middle of a UTF-8 character split across the fold.
        if (line.size() > 1 && line[0] == ' ') {
            EXPECT_NE(0x80, static_cast<unsigned char>(line[1]) & 0xC0) << "split character";
        }
    }
    // After the loop, start sits just past the last CRLF; if it equals the size, nothing follows
    // that CRLF.
    EXPECT_EQ(start, calendar.text.size()) << "the text ends with CRLF";
}

std::string uidOf(const CalendarExport& calendar, std::size_t index = 0) {
    const auto events = ICalendarEvents(calendar.text);
    // An out-of-range index gives an empty string, so a missing event fails a comparison instead
    // of crashing.
    return index < events.size() ? events[index]["UID"] : std::string();
}

// Match 3 is the only one with Ostrenia and Kestrel Isles, which the filter tests rely on. Match
// 1's summary, "Group A · Match 1: Valdoria v Marovia", is the one the reminder test expects.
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

std::vector<std::string> uidsOf(const CalendarExport& calendar) {
    std::vector<std::string> uids;
    for (const ICalendarEvent& e : ICalendarEvents(calendar.text)) uids.push_back(e["UID"]);
    return uids;
}

TEST(CalendarExport, UidsStayThroughEveryEditOfTheFeedsTexts) {
    const std::vector<Match> before = tournament();
    const std::vector<std::string> uids = uidsOf(exportOf(before));
    ASSERT_EQ(3u, uids.size());
    // The UID is "match-", the number, 16 lowercase hex digits and "@calvora". None of the edits
    // below moves the hex part, while another year or source does (next test).
    EXPECT_TRUE(std::regex_match(uids[0], std::regex("match-1-[0-9a-f]{16}@calvora"))) << uids[0];
    EXPECT_NE(uids[0], uids[1]);
    EXPECT_NE(uids[1], uids[2]);

    // Each edit changes one thing in the feed. Every export runs a day later, so neither the texts
    // nor the export time may enter the UID.
    const struct {
        const char* edit;
        std::function<void(std::vector<Match>&)> apply;
    } edits[] = {
        {"a venue renamed", [](auto& m) { m[1].venue = "Kingsmead Park, Aldrecht"; }},
        {"a blank added to a venue", [](auto& m) { m[0].venue += " "; }},
        {"every venue confirmed anew",
         [](auto& m) {
             for (Match& x : m) x.venue = "Estadio del Faro, Sanvera";
         }},
        {"a venue left out", [](auto& m) { m[2].venue = "-"; }},
        {"a team renamed", [](auto& m) { m[2].team1 = "Ostrenia United"; }},
        {"a knockout team filled in", [](auto& m) { m[2].team2 = "W49"; }},
        {"a result", [](auto& m) { m[0].score1 = "3", m[0].score2 = "0"; }},
        {"a score corrected", [](auto& m) { m[0].score1 = "1"; }},
        {"a kick-off moved", [](auto& m) { m[1].date = "17-06-2027", m[1].time = "18.00"; }},
        {"the first kick-off moved within the year", [](auto& m) { m[0].date = "01-06-2027"; }},
        {"notes written", [](auto& m) { m[1].notes = "Postponed by a day."; }},
        {"a match added",
         [](auto& m) {
             Match extra;
             extra.number = "4";
             m.push_back(extra);
         }},
    };
    for (const auto& e : edits) {
        SCOPED_TRACE(e.edit);
        std::vector<Match> after = before;
        e.apply(after);
        // Without an earlier export, the UID must come from the feed alone each time.
        std::vector<std::string> now = uidsOf(exportOf(after, std::nullopt, kNow + 86400));
        // This drops the fourth UID after a match is added. If fewer events came back, it pads
        // with empty strings, so the comparison fails cleanly.
        now.resize(3);
        EXPECT_EQ(uids, now);
    }
    // Nor does the filter change them.
    EXPECT_EQ(uids[2], uidOf(exportOf(before, std::string("ostrenia"))));
}

TEST(CalendarExport, TwoTournamentsNeverShareAUid) {
    const std::vector<Match> before = tournament();
    std::set<std::string> seen;
    for (const std::string& uid : uidsOf(exportOf(before))) seen.insert(uid);
    std::vector<Match> nextEdition = before;
    // Offset 6 of "DD-MM-YYYY" is the year, so each match keeps its day and month in 2031.
    for (Match& m : nextEdition) m.date.replace(6, 4, "2031");
    const CalendarExport others[] = {
        exportOf(nextEdition),
        exportOf(before, std::nullopt, kNow, {}, std::nullopt,
                 "http://127.0.0.1:8081/calvora/calvoramatches.xml"),
        exportOf(before, std::nullopt, kNow, {}, std::nullopt,
                 "file:///srv/other/calvora/calvoramatches.xml"),
    };
    for (const CalendarExport& other : others) {
        for (const std::string& uid : uidsOf(other)) {
            // insert returns false for a UID already seen, whether in the first export or in an
            // earlier one of these three.
            EXPECT_TRUE(seen.insert(uid).second) << uid << " is shared";
        }
    }
}

TEST(CalendarExport, MatchesThatCannotBeEventsAreLeftOutAndNamed) {
    // Nine matches numbered 1 to 9; all but the first are then broken in one way each, so only
    // match 1 becomes an event.
    std::vector<Match> matches(9);
    for (std::size_t i = 0; i < matches.size(); ++i) matches[i].number = std::to_string(i + 1);
    matches[1].number = "-";
    matches[2].number = "x3";
    matches[3].number = "1";  // the same as the first
    matches[4].date = "31-02-2027";
    matches[5].time = "-";
    matches[6].team2 = "-";
    matches[7].time = "14";
    // A five-digit year has its own reason, distinct from an impossible day.
    matches[8].date = "16-06-10000";
    const CalendarExport calendar = exportOf(matches);
    EXPECT_EQ(1, calendar.events);
    const struct {
        // Elements without a usable number are named by their position, and the others by their
        // number. The duplicate is named by its shared number and loses to the earlier element.
        // The reasons quote the feed's text, and the entries follow the feed's order.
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
    EXPECT_EQ("Group A · Match 1: Valdoria v Marovia", onlyEvent(calendar)["SUMMARY"]);
}

TEST(CalendarExport, TeamFilterKeepsThatTeamsMatchesWhateverTheCaseAndBlanks) {
    std::vector<Match> matches(4);
    for (std::size_t i = 0; i < matches.size(); ++i) matches[i].number = std::to_string(i + 1);
    // The filter must find "Östrenia" as written and " Östrenia " after trimming, but not
    // "Östrenia B", which is another team.
    matches[0].team1 = "Östrenia";
    matches[1].team2 = " Östrenia ";
    matches[2].team1 = "Östrenia B";
    matches[3].team2 = "-";  // cannot be matched, so not named either
    matches[3].team1 = "Ghost";
    // Each spelling differs only in case and blanks, and each must give the same two events.
    for (const char* typed : {"Östrenia", "  östrenia\t", "ÖSTRENIA"}) {
        SCOPED_TRACE(typed);
        const CalendarExport calendar = exportOf(matches, std::string(typed));
        const auto events = ICalendarEvents(calendar.text);
        ASSERT_EQ(2u, events.size());
        EXPECT_EQ("Group A · Match 1: Östrenia v Marovia", events[0]["SUMMARY"]);
        EXPECT_EQ("Group A · Match 2: Valdoria v Östrenia", events[1]["SUMMARY"]);
        EXPECT_TRUE(calendar.leftOut.empty());
        // calendar.team is the name as the feed writes it, not as typed.
        EXPECT_EQ(std::optional<std::string>("Östrenia"), calendar.team);
    }
    // A team that no match names gives no events.
    EXPECT_EQ(0, exportOf(matches, std::string("Atlantis")).events);
    // A kept match that cannot be converted is still named.
    matches[0].time = "late";
    // Only the kept match with the bad time is named; match 4 is neither kept nor named.
    EXPECT_EQ(1u, exportOf(matches, std::string("östrenia")).leftOut.size());
}

TEST(CalendarExport, TeamNamesFoldLatinGreekAndCyrillicCapitals) {
    // Folding trims and lowercases Latin letters with diacritics, and Greek and Cyrillic capitals,
    // including accented ones such as Ά and Ї. Scripts without case pass through unchanged.
    EXPECT_EQ("côte d'ivoire", FoldTeamName("  CÔTE D'IVOIRE "));
    EXPECT_EQ("ελλάδα", FoldTeamName("ΕΛΛΆΔΑ"));
    EXPECT_EQ("україна", FoldTeamName("УКРАЇНА"));
    EXPECT_EQ("łódź", FoldTeamName("ŁÓDŹ"));
    EXPECT_EQ("日本", FoldTeamName("日本"));
}

int sequenceOf(const ICalendarEvent& event) {
    // An event without SEQUENCE gives an empty string, and std::stoi throws on it, which gtest
    // reports as a failure.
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
    // With the first export passed as the earlier one, an unchanged event keeps its SEQUENCE and
    // LAST-MODIFIED. Only DTSTAMP follows the new time.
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
    // The export is taken over `same`, so the counts carried forward are those of an export that
    // itself carried them.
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
    // Over `two`, match 1 goes from 1 to 2 while match 2, unchanged since, keeps 1.
    const CalendarExport three = exportOf(changed, std::nullopt, dayLater + 60, two.text);
    events = ICalendarEvents(three.text);
    EXPECT_EQ(2, sequenceOf(events[0]));
    EXPECT_EQ(1, sequenceOf(events[1]));

    // Without an earlier export the result alone orders the versions.
    events = ICalendarEvents(exportOf(changed, std::nullopt, kNow, "not a calendar").text);
    EXPECT_EQ(1, sequenceOf(events[0]));
    EXPECT_EQ(0, sequenceOf(events[1]));
}

TEST(CalendarExport, AnyChangeOfWhatTheEventSaysAdvancesItsSequence) {
    const std::vector<Match> first = tournament();
    const std::int64_t later = kNow + 3600;
    // Match 1 played, so that a correction of either score is a change of a result.
    std::vector<Match> played = first;
    played[0].score1 = "2";
    played[0].score2 = "1";
    // The base is taken at kNow, so a changed event's LAST-MODIFIED moves to the later time,
    // 20270603T062000Z.
    const CalendarExport base = exportOf(played);
    const struct {
        const char* edit;
        std::function<void(std::vector<Match>&)> apply;
        std::optional<int> remind;
        bool changes;
    } cases[] = {
        {"nothing", [](auto&) {}, std::nullopt, false},
        {"the first team's score corrected", [](auto& m) { m[0].score1 = "3"; }, std::nullopt,
         true},
        {"the second team's score corrected", [](auto& m) { m[0].score2 = "0"; }, std::nullopt,
         true},
        {"the scores swapped", [](auto& m) { std::swap(m[0].score1, m[0].score2); }, std::nullopt,
         true},
        {"moved to another venue", [](auto& m) { m[0].venue = "Kingsmead Stadium, Aldrecht"; },
         std::nullopt, true},
        {"kick-off moved by a minute", [](auto& m) { m[0].time = "14.01"; }, std::nullopt, true},
        {"notes", [](auto& m) { m[0].notes = "Played behind closed doors."; }, std::nullopt, true},
        {"a team renamed", [](auto& m) { m[0].team2 = "Marovia North"; }, std::nullopt, true},
        {"a reminder added", [](auto&) {}, 15, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.edit);
        std::vector<Match> edited = played;
        c.apply(edited);
        const auto before = ICalendarEvents(base.text);
        const auto after =
            ICalendarEvents(exportOf(edited, std::nullopt, later, base.text, c.remind).text);
        ASSERT_EQ(3u, after.size());
        // Only match 1 is edited. Its sequence moves by one for each change, and its LAST-MODIFIED
        // moves with it.
        EXPECT_EQ(sequenceOf(before[0]) + (c.changes ? 1 : 0), sequenceOf(after[0]));
        EXPECT_EQ(c.changes ? "20270603T062000Z" : "20270603T052000Z", after[0]["LAST-MODIFIED"]);
        // The other matches did not change, unless every event did.
        EXPECT_EQ(sequenceOf(before[1]) + (c.remind ? 1 : 0), sequenceOf(after[1]));
    }
}

TEST(CalendarExport, ReminderIsADisplayAlarmBeforeEachKickoff) {
    // Zero minutes is written as PT0S and any other value as a negative duration in minutes. Even
    // 10080, a week, stays in minutes.
    for (int minutes : {0, 1, 30, 90, 10080}) {
        SCOPED_TRACE(minutes);
        const CalendarExport calendar = exportOf(tournament(), std::nullopt, kNow, {}, minutes);
        const auto lines = ICalendarLines(calendar.text);
        std::vector<std::string> alarm;
        int alarms = 0;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            if (lines[i] != "BEGIN:VALARM") continue;
            ++alarms;
            // Only the first alarm's lines are kept, which belong to match 1; its DESCRIPTION
            // repeats that event's summary.
            if (alarm.empty()) {
                for (std::size_t j = i + 1; j < lines.size() && lines[j] != "END:VALARM"; ++j) {
                    alarm.push_back(lines[j]);
                }
            }
        }
        EXPECT_EQ(3, alarms);
        const std::string trigger =
            minutes == 0 ? "TRIGGER:PT0S" : "TRIGGER:-PT" + std::to_string(minutes) + "M";
        EXPECT_EQ((std::vector<std::string>{"ACTION:DISPLAY", trigger,
                                            "DESCRIPTION:Group A · Match 1: Valdoria v Marovia"}),
                  alarm);
    }
    // Without remindMinutes no event carries an alarm.
    EXPECT_EQ(std::string::npos, exportOf(tournament()).text.find("VALARM"));
}

std::vector<Match> threeOfValdoria() {
    std::vector<Match> m = tournament();
    // Match 3 becomes Valdoria v Kestrel Isles, so all three are the team's.
    m[2].team1 = "Valdoria";
    return m;
}

TEST(CalendarExport, AMatchThatLeftTheTeamsCalendarIsCancelledOnce) {
    const std::string team = "Valdoria";
    const CalendarExport first = exportOf(threeOfValdoria(), team);
    ASSERT_EQ(3, first.events);

    // A slot corrected in the feed: match 3 is no longer the team's.
    const CalendarExport second = exportOf(tournament(), team, kNow + 60, first.text);
    EXPECT_EQ(2, second.events);
    EXPECT_EQ(1, second.cancelled);
    auto events = ICalendarEvents(second.text);
    ASSERT_EQ(3u, events.size());
    const ICalendarEvent gone = events[2];  // a copy: events is read anew below
    EXPECT_EQ(uidOf(first, 2), gone["UID"]);
    EXPECT_EQ("CANCELLED", gone["STATUS"]);
    EXPECT_EQ(sequenceOf(ICalendarEvents(first.text)[2]) + 1, sequenceOf(gone));
    // The cancellation is stamped with the time of this export, kNow + 60.
    EXPECT_EQ("20270603T052100Z", gone["LAST-MODIFIED"]);
    EXPECT_EQ(ICalendarEvents(first.text)[2]["SUMMARY"], gone["SUMMARY"]);
    EXPECT_FALSE(events[0].has("STATUS"));

    // Told once: the next export over that one has it no more.
    const CalendarExport third = exportOf(tournament(), team, kNow + 120, second.text);
    EXPECT_EQ(0, third.cancelled);
    EXPECT_EQ(2u, ICalendarEvents(third.text).size());

    // Back in the team's calendar, it counts up past the cancellation.
    events = ICalendarEvents(exportOf(threeOfValdoria(), team, kNow + 180, second.text).text);
    ASSERT_EQ(3u, events.size());
    EXPECT_FALSE(events[2].has("STATUS"));
    EXPECT_EQ(sequenceOf(gone) + 1, sequenceOf(events[2]));
}

TEST(CalendarExport, EventsOfAnotherKeyAreCancelledAndAGarbledMatchKeptAsItWas) {
    const CalendarExport first = exportOf(tournament(), std::nullopt, kNow, {}, 10);
    // From another address, as an export of an earlier version had other UIDs: the file's
    // events are replaced, once.
    const CalendarExport moved =
        exportOf(tournament(), std::nullopt, kNow + 60, first.text, std::nullopt,
                 "http://[::1]:9000/calvora/calvoramatches.xml");
    EXPECT_EQ(3, moved.events);
    EXPECT_EQ(3, moved.cancelled);
    int cancelled = 0;
    for (const ICalendarEvent& e : ICalendarEvents(moved.text))
        cancelled += e["STATUS"] == "CANCELLED";
    EXPECT_EQ(3, cancelled);
    // A cancelled event reminds no one.
    EXPECT_EQ(std::string::npos, moved.text.find("VALARM"));

    // A kick-off the feed garbles for a while: the event stays as it was, not cancelled.
    std::vector<Match> garbled = tournament();
    // Day 32 is not a day. The match is left out, but its earlier event is copied unchanged,
    // including its sequence and alarm.
    garbled[1].date = "32-06-2027";
    const CalendarExport kept = exportOf(garbled, std::nullopt, kNow + 60, first.text, 10);
    EXPECT_EQ(2, kept.events);
    EXPECT_EQ(0, kept.cancelled);
    const auto events = ICalendarEvents(kept.text);
    ASSERT_EQ(3u, events.size());
    EXPECT_EQ(ICalendarEvents(first.text)[1].properties, events[1].properties);

    // Events this program did not write are not its to cancel.
    std::string foreign = first.text;
    // Renaming this property in every event makes the earlier events look written by another
    // program. Even from another source, none of them is cancelled then.
    for (std::size_t at; (at = foreign.find("X-CALVORA-DIGEST")) != std::string::npos;) {
        foreign.replace(at, 16, "X-SOMEONE-ELSES");
    }
    EXPECT_EQ(0, exportOf(tournament(), std::nullopt, kNow, foreign, std::nullopt,
                          "http://[::1]:9000/calvora/calvoramatches.xml")
                     .cancelled);
}

TEST(CalendarExport, ATeamTheFeedLacksMakesNoCalendarAndNamesTheClosest) {
    std::vector<Match> matches = tournament();
    matches[1].team2 = "Maravia";
    // "VAL" and "kes" pick one team each, and so does the full name. "MAR" fits two teams, and
    // near misspellings fit none. In those cases nothing is exported and closestTeams lists the
    // candidates, in the order shown.
    const struct {
        const char* typed;
        std::optional<std::string> team;
        std::vector<std::string> closest;
    } cases[] = {
        {"Valdoria", "Valdoria", {}},
        {"VAL", "Valdoria", {}},  // the short name the board prints
        {" kes ", "Kestrel Isles", {}},
        {"Valdorria", std::nullopt, {"Valdoria"}},
        {"Mar0via", std::nullopt, {"Marovia", "Maravia"}},
        {"Marovja", std::nullopt, {"Marovia"}},
        {"MAR", std::nullopt, {"Marovia", "Maravia"}},  // two teams print so
        {"Atlantis", std::nullopt, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        const CalendarExport calendar = exportOf(matches, std::string(c.typed));
        EXPECT_EQ(c.team, calendar.team);
        EXPECT_EQ(c.closest, calendar.closestTeams);
        if (c.team) {
            // A found team names the calendar "Calvora: " followed by the feed's spelling;
            // otherwise the text is empty.
            EXPECT_NE(std::string::npos,
                      calendar.text.find("X-WR-CALNAME;VALUE=TEXT:Calvora: " + *c.team));
        } else {
            EXPECT_EQ("", calendar.text);
            EXPECT_EQ(0, calendar.events);
        }
    }
}

}  // namespace
}  // namespace calvora
