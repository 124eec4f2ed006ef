/*
 * Checks how a feed's kick-off date, time and offset texts become the local date and time the
 * board shows, and the calendar arithmetic under that. ToLocalTime subtracts the offset from the
 * time and gives unpadded hours and minutes. KickoffDisplayText pads that to two-digit parts.
 * ToLocalDate moves the date by the day the subtraction crosses, and ConvertKickoff returns both
 * parts at once. Bad input comes back as MissingPart or NotANumber instead of text. The calendar
 * tests pin the Gregorian leap rule, day numbers counted from 1 January 1970, and KickoffInstant,
 * which is 0 at 01-01-1970 00.00.
 */
#include <gtest/gtest.h>

#include "core/calendar.h"
#include "core/kickoffsteps.h"

namespace calvora {
namespace {

// Renders a result as its quoted text, or as "error: " plus the error's description, so a failed
// expectation prints which error came back instead of comparing result objects.
std::string show(const TextResult& r) {
    return r ? "\"" + r.value() + "\"" : std::string("error: ") + describe(r.error());
}

// Every row of the conversion table, on the match date 11-06-2027.
TEST(KickoffConversion, TableOfLocalTimesAndDates) {
    // Each row holds the feed's time and offset, the expected unpadded local time, its padded
    // display form, and the expected local date with the year left out (board) and kept (details).
    const struct {
        const char* time;
        const char* offset;
        const char* localTime;
        const char* display;
        const char* boardDate;
        const char* detailsDate;
    } cases[] = {
        {"14.00", "-5.30", "19.30", "19.30", "11-06", "11-06-2027"},
        {"18.30", "-5.30", "0.0", "00.00", "12-06", "12-06-2027"},
        {"11.30", "-5.30", "17.0", "17.00", "11-06", "11-06-2027"},
        {"18.30", "-5.45", "0.15", "00.15", "12-06", "12-06-2027"},
        {"14.00", "-5.5", "19.5", "19.05", "11-06", "11-06-2027"},
        {"18.30", "-2.0", "20.30", "20.30", "11-06", "11-06-2027"},
        {"20.30", "-3.30", "0.0", "00.00", "12-06", "12-06-2027"},
        {"23.59", "-14.0", "13.59", "13.59", "12-06", "12-06-2027"},
        {"18.30", "-0.30", "19.0", "19.00", "11-06", "11-06-2027"},
        {"18.30", "0.30", "18.0", "18.00", "11-06", "11-06-2027"},
        {"09.00", "0.0", "9.0", "09.00", "11-06", "11-06-2027"},
        {"14.05", "0.0", "14.5", "14.05", "11-06", "11-06-2027"},
        {"14.00", "4.0", "10.0", "10.00", "11-06", "11-06-2027"},
        {"11.30", "4.0", "7.30", "07.30", "11-06", "11-06-2027"},
        {"11.30", "10.0", "1.30", "01.30", "11-06", "11-06-2027"},
        // Extra parts are ignored.
        {"14.00.00", "-5.30", "19.30", "19.30", "11-06", "11-06-2027"},
        // Before local midnight of the match date: the previous day, time of day kept.
        {"01.00", "4.0", "21.0", "21.00", "10-06", "10-06-2027"},
        {"00.00", "0.30", "23.30", "23.30", "10-06", "10-06-2027"},
        {"11.30", "12.0", "23.30", "23.30", "10-06", "10-06-2027"},
    };
    // Row one: 14.00 minus an offset of -5.30 is 19.30 on the same day. 18.30 minus -5.30 reaches
    // 24.00, which wraps to 0.0 and moves the date to 12-06. 11.30 minus 12.0 is -0.30, which
    // wraps to 23.30 on 10-06. The offset's sign covers its minutes too: -5.45 adds 5 h 45 min,
    // and -5.5 adds 5 h 5 min, giving 19.5.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.time) + " with " + c.offset);
        EXPECT_EQ(show(ToLocalTime(c.time, c.offset)), show(std::string(c.localTime)));
        // ToLocalTime is called again here to get the value itself; the comparison above only
        // checks its text.
        const auto local = ToLocalTime(c.time, c.offset);
        ASSERT_TRUE(local);
        EXPECT_EQ(show(KickoffDisplayText(*local)), show(std::string(c.display)));
        EXPECT_EQ(show(ToLocalDate("11-06-2027", c.time, c.offset, true)),
                  show(std::string(c.boardDate)));
        EXPECT_EQ(show(ToLocalDate("11-06-2027", c.time, c.offset, false)),
                  show(std::string(c.detailsDate)));
        // ConvertKickoff must agree with the separate calls: its date with the board date and its
        // time with the padded display text.
        const LocalKickoff both = ConvertKickoff("11-06-2027", c.time, c.offset, true);
        EXPECT_EQ(show(both.localDate), show(std::string(c.boardDate)));
        EXPECT_EQ(show(both.displayTime), show(std::string(c.display)));
    }
}

// Each part is padded on its own: 4.0 becomes 04.00 and 14.5 becomes 14.05, so a single-digit
// minute counts minutes, not tens.
TEST(KickoffConversion, DisplayTextPadsHoursAndMinutes) {
    const struct {
        const char* local;
        const char* display;
    } cases[] = {{"19.30", "19.30"}, {"4.0", "04.00"},  {"0.0", "00.00"},
                 {"9.15", "09.15"},  {"14.5", "14.05"}, {"0.15", "00.15"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.local);
        EXPECT_EQ(show(KickoffDisplayText(c.local)), show(std::string(c.display)));
    }
}

// When the day changes, the new day is written without a leading zero, and the month keeps the
// feed's width while it fits: 30-06 moves to 1-07, 30-6 to 1-7, and 30-9 to 1-10. A two-digit year
// is carried as a number too, so 31-12-27 becomes 1-01-28.
TEST(KickoffConversion, DateMovesOnTheCalendar) {
    const struct {
        const char* date;
        const char* time;
        const char* offset;
        bool omitYear;
        const char* expected;
    } cases[] = {
        // Same day: the feed's parts unchanged, a day that is not a number included.
        {"09-06-2027", "14.00", "-5.30", true, "09-06"},
        {"x-06-2027", "14.00", "-5.30", false, "x-06-2027"},
        {"11-06", "14.00", "-5.30", true, "11-06"},
        {"11-06-2027-extra", "14.00", "-5.30", false, "11-06-2027"},
        // Next day: the day loses its leading zero, the month keeps the feed's width.
        {"09-06-2027", "18.30", "-5.30", true, "10-06"},
        {"05-07-2027", "18.30", "-5.30", true, "6-07"},
        {"30-06-2027", "18.30", "-5.30", false, "1-07-2027"},
        {"30-6-2027", "18.30", "-5.30", false, "1-7-2027"},
        {"30-09-2027", "18.30", "-5.30", false, "1-10-2027"},
        {"30-9-2027", "18.30", "-5.30", false, "1-10-2027"},
        {"31-12-2027", "18.30", "-5.30", false, "1-01-2028"},
        {"28-02-2028", "18.30", "-5.30", false, "29-02-2028"},
        {"28-02-2027", "18.30", "-5.30", false, "1-03-2027"},
        {"28-02-2000", "23.00", "-2.0", false, "29-02-2000"},
        {"28-02-2100", "23.00", "-2.0", false, "1-03-2100"},
        {"31-12-27", "23.00", "-2.0", false, "1-01-28"},
        // Previous day.
        {"01-07-2027", "01.00", "4.0", false, "30-06-2027"},
        {"1-01-2028", "01.00", "4.0", false, "31-12-2027"},
        {"01-03-2028", "01.00", "4.0", true, "29-02"},
        // No year with the year left out: carried as in a common year.
        {"28-02", "18.30", "-5.30", true, "1-03"},
        {"31-12", "18.30", "-5.30", true, "1-01"},
        {"1-03", "01.00", "4.0", true, "28-02"},
    };
    // The rows cover leap years in both directions. 28-02-2000 rolls to 29-02 and 28-02-2100 rolls
    // to 1-03. 01-03-2028 steps back to 29-02, while a yearless 1-03 steps back to 28-02.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.date) + " " + c.time + " " + c.offset);
        EXPECT_EQ(show(ToLocalDate(c.date, c.time, c.offset, c.omitYear)),
                  show(std::string(c.expected)));
    }
}

// MissingPart means fewer parts than needed, as in 14 or 11062027. An empty or non-digit part,
// such as in 14. or .30, is NotANumber. So is a day or month out of range, including 29-02 in a
// common year. Extra parts in a time are ignored, but an offset with a third part fails.
TEST(KickoffConversion, FailuresAreMissingPartOrNotANumber) {
    const auto missing = ConversionError::MissingPart;
    const auto nan = ConversionError::NotANumber;
    struct Case {
        const char* date;
        const char* time;
        const char* offset;
        bool omitYear;
        ConversionError dateError;
        std::optional<ConversionError> timeError;  // none: ToLocalTime succeeds
    };
    const Case cases[] = {
        // Time text.
        {"11-06-2027", "14", "-5.30", true, missing, missing},
        {"11-06-2027", "", "-5.30", true, missing, missing},
        {"11-06-2027", "14.", "-5.30", true, nan, nan},
        {"11-06-2027", ".30", "-5.30", true, nan, nan},
        {"11-06-2027", "1a.00", "-5.30", true, nan, nan},
        {"11-06-2027", " 14.00", "-5.30", true, nan, nan},
        {"11-06-2027", "99999999999.00", "-5.30", true, nan, nan},
        // Offset text.
        {"11-06-2027", "14.00", "5", true, missing, missing},
        {"11-06-2027", "14.00", "", true, missing, missing},
        {"11-06-2027", "14.00", "x.30", true, nan, nan},
        {"11-06-2027", "14.00", "5.", true, nan, nan},
        {"11-06-2027", "14.00", "-5.30.1", true, nan, nan},
        {"11-06-2027", "14.00", "5.-30", true, nan, nan},
        // Date text: the time still converts.
        {"11062027", "14.00", "-5.30", true, missing, std::nullopt},
        {"", "14.00", "-5.30", true, missing, std::nullopt},
        {"11-06", "14.00", "-5.30", false, missing, std::nullopt},
        {"x-06-2027", "18.30", "-5.30", true, nan, std::nullopt},
        {"11-x-2027", "18.30", "-5.30", false, nan, std::nullopt},
        {"11-06-x", "18.30", "-5.30", false, nan, std::nullopt},
        {"32-06-2027", "18.30", "-5.30", true, nan, std::nullopt},
        {"11-13-2027", "18.30", "-5.30", true, nan, std::nullopt},
        {"29-02-2027", "18.30", "-5.30", true, nan, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("date '") + c.date + "' time '" + c.time + "' offset '" +
                     c.offset + "'");
        const auto date = ToLocalDate(c.date, c.time, c.offset, c.omitYear);
        EXPECT_EQ(show(date), std::string("error: ") + describe(c.dateError));
        const auto both = ConvertKickoff(c.date, c.time, c.offset, c.omitYear);
        EXPECT_EQ(show(both.localDate), std::string("error: ") + describe(c.dateError));
        const auto time = ToLocalTime(c.time, c.offset);
        // Whether the time converts must match whether a time error is expected; the streamed text
        // shows the actual result when it does not.
        EXPECT_EQ(time.hasValue(), !c.timeError) << show(time);
        EXPECT_EQ(both.displayTime.hasValue(), !c.timeError) << show(both.displayTime);
        // The error kind is compared only when both sides agree the time failed, so a mismatch
        // already reported above is not reported twice.
        if (!time.hasValue() && c.timeError) {
            EXPECT_EQ(time.error(), *c.timeError);
        }
    }
}

// Sweeps the day in 7-minute steps against offsets from -14.0 to 12.0. Every display must be
// exactly five characters, with an hour from 0 to 23 and a minute from 0 to 59. The time text is
// built unpadded: 546 minutes gives 9.6.
TEST(KickoffConversion, NeverShowsAnHourOutsideTheDay) {
    for (const char* offset : {"-14.0", "-5.45", "0.0", "4.0", "12.0"}) {
        for (int minutes = 0; minutes < 24 * 60; minutes += 7) {
            const std::string time =
                std::to_string(minutes / 60) + "." + std::to_string(minutes % 60);
            const auto local = ToLocalTime(time, offset);
            ASSERT_TRUE(local);
            const auto display = KickoffDisplayText(*local);
            ASSERT_TRUE(display);
            const int h = std::stoi(display->substr(0, 2));
            const int m = std::stoi(display->substr(3, 2));
            ASSERT_EQ(display->size(), 5u) << *display;
            ASSERT_TRUE(h >= 0 && h <= 23 && m >= 0 && m <= 59) << time << " " << offset;
        }
    }
}

// The cases cover each branch of the rule. 2024 and 2028 are divisible by 4; 1900 and 2100 by 100
// but not 400; 2000 and 2400 by 400; 2027 by none.
TEST(Calendar, LeapYearsFollowTheGregorianRule) {
    const struct {
        std::int64_t year;
        bool leap;
    } cases[] = {{1900, false}, {2000, true},  {2024, true}, {2027, false},
                 {2028, true},  {2100, false}, {2400, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.year);
        EXPECT_EQ(IsLeapYear(c.year), c.leap);
        EXPECT_EQ(DaysInMonth(2, c.year), c.leap ? 29 : 28);
        EXPECT_EQ(IsCalendarDay(29, 2, c.year), c.leap);
        // 28 February and the next day, through the day numbers.
        const CivilDate next = CivilFromDays(DaysFromCivil({c.year, 2, 28}) + 1);
        EXPECT_EQ(next.month, c.leap ? 2 : 3);
        EXPECT_EQ(next.day, c.leap ? 29 : 1);
    }
    // Day numbers count 1 January 1970 as day 0 and run negative before it.
    EXPECT_EQ(DaysFromCivil({1970, 1, 1}), 0);
    EXPECT_EQ(DaysFromCivil({1969, 12, 31}), -1);
}

// KickoffInstant takes no offset and returns nothing when the date lacks a year, has a day that is
// not a number or names no such day, or when the time lacks minutes.
TEST(KickoffInstant, ReadsCalendarInstantsOnly) {
    EXPECT_EQ(KickoffInstant("01-01-1970", "00.00"), 0);
    EXPECT_EQ(KickoffInstant("15-06-2027", "12.00"), 1813060800);
    EXPECT_EQ(KickoffInstant("29-02-2028", "18.30"), 1835461800);
    EXPECT_FALSE(KickoffInstant("11-06", "14.00"));       // no year
    EXPECT_FALSE(KickoffInstant("x-06-2027", "14.00"));   // day not a number
    EXPECT_FALSE(KickoffInstant("31-06-2027", "14.00"));  // no such day
    EXPECT_FALSE(KickoffInstant("11-06-2027", "14"));     // no minutes
}

}  // namespace
}  // namespace calvora
