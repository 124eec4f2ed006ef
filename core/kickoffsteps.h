#pragma once

// The steps ConvertKickoff takes, one at a time. Not for the program, which converts a kick-off
// as a whole; the tests and the fuzz target check each step and that the whole agrees with them.
#include <string>

#include "core/kickoff.h"

namespace calvora {

// Local time text ("19.30", "0.0", "14.5") of a UTC kick-off time text ("14.00") under an
// offset text ("-5.30"); always a time of day, hours 0 to 23 and minutes 0 to 59.
TextResult ToLocalTime(const std::string& kickoffTime, const std::string& offset);

// Local date text of a match date text ("11-06-2027") and kick-off: "day-month", or
// "day-month-year" when omitYear is false. A kick-off that falls on another local day moves
// the date on the Gregorian calendar.
TextResult ToLocalDate(const std::string& matchDate, const std::string& kickoffTime,
                       const std::string& offset, bool omitYear);

// Two-digit hours and minutes of a local time text: "4.0" -> "04.00", "14.5" -> "14.05". A text
// that is not a time of day is not a number.
TextResult KickoffDisplayText(const std::string& localTime);

}  // namespace calvora
