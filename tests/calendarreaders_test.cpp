// Every export read back by a reader written elsewhere: Python's icalendar (Debian
// python3-icalendar) must find each event with its texts exactly as the feed has them, for the
// sample and for a feed of hostile texts.
#include <gtest/gtest.h>
#include <libical/ical.h>
#include <stdlib.h>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <pugixml.hpp>
#include <sstream>

#include "core/calendar.h"
#include "core/calendarexport.h"
#include "core/kickoff.h"
#include "core/matchrules.h"
#include "core/matchsummary.h"
#include "tests/testdata.h"

namespace calvora {
namespace {

// Prints one line per event: UID, then summary, location and description in hex (so that any
// character survives), then start and end, which must be in UTC.
// The first line says whether the reader decodes an escaped backslash before an n as the
// backslash and the n: the one in Debian 12 (4.0.3) unescapes with a chain of replacements and
// makes a line break of it.
constexpr const char* kReader = R"(
import sys, icalendar
print('backslash-n', int(icalendar.prop.vText.from_ical('C:\\\\next') == 'C:\\next'))
calendar = icalendar.Calendar.from_ical(open(sys.argv[1], 'rb').read())
for event in calendar.walk('VEVENT'):
    times = []
    for name in ('DTSTART', 'DTEND'):
        t = event.decoded(name)
        assert t.utcoffset().total_seconds() == 0, name + ' is not in UTC'
        times.append(t.strftime('%Y%m%dT%H%M%S'))
    texts = [str(event.get(n, '')).encode('utf-8').hex() for n in ('SUMMARY', 'LOCATION', 'DESCRIPTION')]
    print('\t'.join([str(event['UID'])] + texts + times))
)";

// The interpreter found and the list of those tried, the latter for the skip message.
struct Reader {
    std::string python;  // empty when none has the module
    std::string tried;
};

// An empty CALVORA_PYTHON3 is skipped. Each candidate is quoted for the shell and probed with an
// import, with its output discarded; the first to exit with 0 is used.
Reader findReader() {
    Reader reader;
    for (const char* candidate : {CALVORA_PYTHON3, "/usr/bin/python3", "python3"}) {
        if (std::string(candidate).empty()) continue;
        reader.tried += std::string(reader.tried.empty() ? "" : ", ") + candidate;
        const std::string probe =
            std::string("'") + candidate + "' -c 'import icalendar' >/dev/null 2>&1";
        if (std::system(probe.c_str()) == 0) {
            reader.python = candidate;
            break;
        }
    }
    return reader;
}

// Lowercase, two digits per byte, as Python's bytes.hex prints them.
std::string hex(const std::string& text) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (unsigned char c : text) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

std::string unhex(const std::string& digits) {
    std::string out;
    // An odd trailing digit is ignored; text that is not hex makes std::stoi throw.
    for (std::size_t i = 0; i + 1 < digits.size(); i += 2) {
        out += static_cast<char>(std::stoi(digits.substr(i, 2), nullptr, 16));
    }
    return out;
}

// The seconds are always written as 00, so only whole-minute instants format right. FloorDiv keeps
// instants before 1970 on the correct day. For 1812000000, 19200 seconds remain in the day, giving
// 05 hours and 20 minutes.
std::string utc(std::int64_t instant) {
    const CivilDate day = CivilFromDays(FloorDiv(instant, 86400));
    const std::int64_t seconds = instant - FloorDiv(instant, 86400) * 86400;
    char out[32];
    std::snprintf(out, sizeof out, "%04lld%02lld%02lldT%02lld%02lld00",
                  static_cast<long long>(day.year), static_cast<long long>(day.month),
                  static_cast<long long>(day.day), static_cast<long long>(seconds / 3600),
                  static_cast<long long>(seconds / 60 % 60));
    return out;
}

// What the reader should print for a feed: every match with a number and a kick-off, its
// texts as written in the feed.
std::vector<std::vector<std::string>> expectedRows(const FeedDocument& doc) {
    std::vector<std::vector<std::string>> rows;
    // Matches whose kick-off does not convert are skipped, as the export skips them. The summary
    // comes from the same MatchSummary, so what is checked is that the texts survive, not their
    // wording.
    for (const FeedRecord& match : doc.matches()) {
        auto text = [&](const char* name) { return match.childText(name).value_or(""); };
        const auto kickoff = KickoffInstant(text("date"), text("time"));
        if (!kickoff) continue;
        const std::string summary =
            MatchSummary(std::stoll(text("number")), text("team1"), text("team2"),
                         text("team1score"), text("team2score"));
        rows.push_back({hex(summary), hex(text("venue")), hex(text("matchnotes")), utc(*kickoff),
                        utc(*kickoff + kMatchLengthSeconds)});
    }
    return rows;
}

struct ReadBack {
    bool readsBackslashN = false;
    std::vector<std::vector<std::string>> rows;
};

// Each call gets its own folder from mkdtemp. The export is written in binary so its CRLFs reach
// the reader unchanged.
ReadBack readBack(const Reader& reader, const std::string& ics) {
    char folder[] = "/tmp/calvora-readers-XXXXXX";
    EXPECT_NE(nullptr, mkdtemp(folder));
    const std::string dir = folder;
    std::ofstream(dir + "/reader.py") << kReader;
    std::ofstream(dir + "/export.ics", std::ios::binary) << ics;
    const std::string command = "'" + reader.python + "' " + dir + "/reader.py " + dir +
                                "/export.ics >" + dir + "/out 2>" + dir + "/err";
    const int status = std::system(command.c_str());
    EXPECT_EQ(0, status) << readFile(dir + "/err");
    ReadBack back;
    std::istringstream out(readFile(dir + "/out"));
    std::string probe;
    std::getline(out, probe);
    // Any first line other than the two forms of the probe is reported, since the rows after it
    // could then be misread.
    back.readsBackslashN = probe == "backslash-n 1";
    EXPECT_TRUE(back.readsBackslashN || probe == "backslash-n 0") << probe;
    for (std::string line; std::getline(out, line);) {
        std::vector<std::string> fields;
        std::istringstream cells(line);
        for (std::string cell; std::getline(cells, cell, '\t');) fields.push_back(cell);
        // resize pads short lines so the indexing below stays in range. After the UID is dropped,
        // the five fields follow the order of names in expectRoundTrip.
        fields.resize(6);
        fields.erase(fields.begin());  // the UID, checked elsewhere
        back.rows.push_back(fields);
    }
    if (std::system(("rm -rf '" + dir + "'").c_str()) != 0)
        ADD_FAILURE() << "cannot remove " << dir;
    return back;
}

bool hasBackslashN(const std::string& text) {
    // Both cases count, since the reader's unescaping may treat "\N" like "\n".
    return text.find("\\n") != std::string::npos || text.find("\\N") != std::string::npos;
}

void expectRoundTrip(const std::string& feedBytes, std::size_t events) {
    const Reader reader = findReader();
    if (reader.python.empty()) {
        GTEST_SKIP() << "no python3 with the icalendar module (Debian python3-icalendar); tried "
                     << reader.tried;
    }
    FeedDocument doc;
    ASSERT_TRUE(doc.parse(feedBytes).ok());
    CalendarRequest request;
    // The same instant as kNow in the other tests.
    request.now = 1812000000;
    const CalendarExport calendar = ExportCalendar(doc, request);
    ASSERT_EQ(events, static_cast<std::size_t>(calendar.events));
    const auto expected = expectedRows(doc);
    const ReadBack back = readBack(reader, calendar.text);
    const auto& actual = back.rows;
    ASSERT_EQ(expected.size(), actual.size()) << calendar.text;
    const char* names[] = {"SUMMARY", "LOCATION", "DESCRIPTION", "DTSTART", "DTEND"};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        for (std::size_t j = 0; j < std::size(names); ++j) {
            SCOPED_TRACE("event " + std::to_string(i + 1) + ", " + names[j]);
            // The texts travel in hex; compared as texts, a mismatch shows what went wrong.
            const std::string text = j < 3 ? unhex(expected[i][j]) : expected[i][j];
            if (!back.readsBackslashN && hasBackslashN(text)) {
                // Written right (CalendarExport.VenueIsTheLocationAndNotesTheDescription), but
                // this reader cannot give it back.
                std::cout << "[   NOTE   ] event " << i + 1 << " " << names[j]
                          << " not compared: this python3-icalendar misreads a backslash "
                             "before n\n";
                continue;
            }
            EXPECT_EQ(text, j < 3 ? unhex(actual[i][j]) : actual[i][j]);
        }
    }
}

TEST(CalendarReaders, PythonIcalendarReadsTheSampleExport) {
    expectRoundTrip(readFile(samplePath("calvoramatches.xml")), 64);
}

std::string hostileFeed() {
    std::string longNotes;
    while (longNotes.size() < 1500) longNotes += "Ödön, Ελλάδα; 日本\\ \"quoted\" x";
    // The rows hold commas, semicolons, backslashes, quotes, tabs, padding, an emoji and a literal
    // "\n". The row dated 31-02 is left out, which is why five events are expected.
    const struct {
        const char *team1, *team2, *venue, *score1, *score2;
        std::string notes;
        const char* date;
    } matches[] = {
        {"Côte d'Ivoire, \"Les Éléphants\"; B", "Ελλάδα \\ Україна",
         "Stade \"Le Parc\"; Rue 5, Paris\\Ouest", "NA", "NA",
         "Line one,\nline two; with \\backslash\\ and more\n\nthe end", "11-06-2027"},
        {"日本 🏟", "Naïve;Team,,", "A:B;C,D\\E", "2", "1", longNotes, "12-06-2027"},
        {"Team: A", "Team\tB", "  padded venue  ", "0", "NA", "  padded  \t tab", "13-06-2027"},
        {"København", "Reykjavík", "Łódź Arena", "NA", "NA", "", "31-02-2027"},  // left out
        {"Zürich", "İstanbul", "Ελληνικό", "3", "3", std::string(500, ';'), "14-07-2027"},
        {"Wien", "Bern", "C:\\next", "NA", "NA", "a \\n written out, \\N too", "15-07-2027"},
    };
    pugi::xml_document doc;
    pugi::xml_node list = doc.append_child("tournament").append_child("matches");
    int number = 0;
    for (const auto& m : matches) {
        pugi::xml_node match = list.append_child("match");
        auto add = [&](const char* name, const std::string& text) {
            match.append_child(name).text().set(text.c_str());
        };
        add("number", std::to_string(++number));
        add("venue", m.venue);
        add("date", m.date);
        // Every match gets the same kick-off time; only the date varies.
        add("time", "18.45");
        add("team1", m.team1);
        add("team2", m.team2);
        add("team1score", m.score1);
        add("team2score", m.score2);
        add("matchnotes", m.notes);
    }
    std::ostringstream out;
    // format_raw adds no indentation or line breaks, so texts keep their blanks exactly as given.
    doc.save(out, "", pugi::format_raw);
    return out.str();
}

TEST(CalendarReaders, PythonIcalendarReadsHostileTextsExactly) {
    expectRoundTrip(hostileFeed(), 5);
}

// An export with every kind of event it writes: the sample's 64 matches with reminders, over an
// export from another feed server whose 64 events it cancels.
std::string exportOfEveryKind() {
    FeedDocument doc;
    EXPECT_TRUE(doc.parse(readFile(samplePath("calvoramatches.xml"))).ok());
    CalendarRequest first;
    first.now = 1812000000;
    first.source = "http://127.0.0.1:1/calvora/calvoramatches.xml";
    // The first export comes from port 1, and the second, from port 2, takes it as the earlier
    // export. All 64 old events are therefore cancelled next to 64 new ones with 45-minute
    // reminders.
    const CalendarExport earlier = ExportCalendar(doc, first);
    CalendarRequest second;
    second.now = 1812000060;
    second.source = "http://127.0.0.1:2/calvora/calvoramatches.xml";
    second.previousExport = earlier.text;
    second.remindMinutes = 45;
    const CalendarExport calendar = ExportCalendar(doc, second);
    EXPECT_EQ(64, calendar.events);
    EXPECT_EQ(64, calendar.cancelled);
    return calendar.text;
}

// The tree is walked depth first. Each X-LIC-ERROR property, which libical attaches where it finds
// a problem, is counted, and the first message is kept.
int libicalErrors(icalcomponent* component, std::string& first) {
    int errors = 0;
    for (icalproperty* p = icalcomponent_get_first_property(component, ICAL_XLICERROR_PROPERTY); p;
         p = icalcomponent_get_next_property(component, ICAL_XLICERROR_PROPERTY)) {
        if (first.empty()) first = icalproperty_get_xlicerror(p);
        ++errors;
    }
    for (icalcomponent* c = icalcomponent_get_first_component(component, ICAL_ANY_COMPONENT); c;
         c = icalcomponent_get_next_component(component, ICAL_ANY_COMPONENT)) {
        errors += libicalErrors(c, first);
    }
    return errors;
}

// libical's own check of what each component must and may hold (RFC 5545 and iTIP): a METHOD
// without an ORGANIZER failed it on every event.
TEST(CalendarReaders, LibicalsRestrictionCheckPasses) {
    const std::string text = exportOfEveryKind();
    icalcomponent* calendar = icalparser_parse_string(text.c_str());
    ASSERT_NE(nullptr, calendar);
    std::string first;
    EXPECT_EQ(0, libicalErrors(calendar, first)) << "as parsed: " << first;
    // icalrestriction_check attaches X-LIC-ERROR properties for what it rejects, so the count
    // after it catches any restriction the parse alone did not.
    EXPECT_EQ(1, icalrestriction_check(calendar));
    EXPECT_EQ(0, libicalErrors(calendar, first)) << first;
    icalcomponent_free(calendar);
}

TEST(CalendarReaders, PythonIcalendarReadsRemindersAndCancellations) {
    const Reader reader = findReader();
    if (reader.python.empty()) {
        GTEST_SKIP() << "no python3 with the icalendar module (Debian python3-icalendar); tried "
                     << reader.tried;
    }
    char folder[] = "/tmp/calvora-readers-XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(folder));
    const std::string dir = folder;
    std::ofstream(dir + "/export.ics", std::ios::binary) << exportOfEveryKind();
    std::ofstream(dir + "/reader.py") << R"(
import sys, datetime, icalendar
calendar = icalendar.Calendar.from_ical(open(sys.argv[1], 'rb').read())
events = calendar.walk('VEVENT')
cancelled = [e for e in events if str(e.get('STATUS', '')) == 'CANCELLED']
alarms = [a for e in events for a in e.walk('VALARM')]
assert all(a.decoded('TRIGGER') == -datetime.timedelta(minutes=45) for a in alarms)
assert all(str(a['ACTION']) == 'DISPLAY' for a in alarms)
print(len(events), len(cancelled), len(alarms))
)";
    const std::string command = "'" + reader.python + "' " + dir + "/reader.py " + dir +
                                "/export.ics >" + dir + "/out 2>" + dir + "/err";
    EXPECT_EQ(0, std::system(command.c_str())) << readFile(dir + "/err");
    // 128 events are the 64 new ones and the 64 cancelled. Only the new ones carry an alarm, which
    // gives 64 alarms.
    EXPECT_EQ("128 64 64\n", readFile(dir + "/out"));
    if (std::system(("rm -rf '" + dir + "'").c_str()) != 0)
        ADD_FAILURE() << "cannot remove " << dir;
}

}  // namespace
}  // namespace calvora
