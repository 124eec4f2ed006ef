#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/feeddocument.h"

namespace calvora {

inline constexpr std::int64_t kMatchLengthSeconds = 2 * 60 * 60;

// A match element that has no event in the calendar, and why.
struct LeftOutMatch {
    std::string where;  // "match 17", or "match element 5" while its number is unknown
    std::string why;
};

// What to export, besides the feed.
struct CalendarRequest {
    // Only the matches of this team: the feed's team it names (FindTeam: its name, or the
    // short name the board prints).
    std::optional<std::string> team;
    std::int64_t now = 0;  // seconds since 1970: the export's DTSTAMP
    // Where the feed was read from (its address): with the year of the first kick-off it tells
    // one tournament's UIDs from another's, and nothing else of the feed goes into them.
    std::string source;
    // The text of an earlier export of the same calendar, which this one is written over; empty
    // or foreign text counts as none.
    std::string_view previousExport;
    std::optional<int> remindMinutes;  // a display alarm this many minutes before kick-off
};

struct CalendarExport {
    std::string text;   // the iCalendar object, CRLF lines, folded, UTF-8; empty without a team
    int events = 0;     // the matches' events
    int cancelled = 0;  // events of the earlier export kept once more as cancelled
    std::vector<LeftOutMatch> leftOut;
    // With a team: the feed's name of it, or, when the request names no team of the feed,
    // nothing, and the closest names of the feed (FindTeam); no calendar is made then.
    std::optional<std::string> team;
    std::vector<std::string> closestTeams;
};

// The matches feed as an iCalendar object (RFC 5545, without METHOD, so that it passes
// libical's restriction check): one VEVENT per match whose kick-off converts, starting in UTC
// and lasting two hours, its UID the same through the tournament whatever the feed's texts
// say. Over an earlier export, each unchanged event keeps its SEQUENCE and LAST-MODIFIED and a
// changed one (any property written) advances them; an event of the earlier export that left
// the calendar (its match no longer the team's, or gone from the feed) is kept once more with
// STATUS:CANCELLED, so that calendar programs take it away. Never fails: a match that cannot be
// an event is listed in leftOut instead (its earlier event, if any, kept as it was).
CalendarExport ExportCalendar(const FeedDocument& matches, const CalendarRequest& request);

}  // namespace calvora
