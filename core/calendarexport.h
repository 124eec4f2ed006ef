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

struct CalendarExport {
    std::string text;  // the iCalendar object, CRLF lines, folded, UTF-8
    int events = 0;
    std::vector<LeftOutMatch> leftOut;
};

// The matches feed as an iCalendar object (RFC 5545): one VEVENT per match whose kick-off
// converts, starting in UTC and lasting two hours. `team`, when given, keeps the matches that
// team plays (its name trimmed and compared without case). `now` (seconds since 1970) is the
// export's DTSTAMP. `previousExport`, the text of an earlier export of the same calendar, keeps
// each unchanged event's SEQUENCE and LAST-MODIFIED and advances a changed one's; an empty or
// foreign text counts as no earlier export. Never fails: a match that cannot be an event is
// listed in leftOut instead.
CalendarExport ExportCalendar(const FeedDocument& matches, const std::optional<std::string>& team,
                              std::int64_t now, std::string_view previousExport = {});

}  // namespace calvora
