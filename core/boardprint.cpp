/*
 * Builds every feed-dependent text of the artwork and finds where two versions differ.
 * ProgramArtworkPrint is the fixed print, built once from the demo table. PrintBoard copies a
 * picture print and overwrites each slot the match table has, recomputing the printed team names
 * and the title lines from the earliest and latest readable match day. FileMatches gives
 * PrintBoard a table from a feed alone, and ChangedPlaces turns two prints into the rectangles
 * whose text differs.
 */
#include "core/boardprint.h"

#include <algorithm>
#include <optional>
#include <tuple>

#include "core/boardlayout.h"
#include "core/calendar.h"
#include "core/kickoff.h"
#include "core/matchrules.h"
#include "core/numbertext.h"
#include "core/records.h"
#include "core/teamname.h"

namespace calvora {

namespace {

constexpr const char* kTitle = "INTERNATIONAL FOOTBALL TOURNAMENT ";
constexpr const char* kSubtitle = "Fixtures and results  \u00b7  64 matches  \u00b7  ";

// Takes midnight of the date as an instant in seconds and floor-divides it into a day count, so an
// instant one second before the epoch lands on day −1 rather than 0; an unreadable date gives
// nullopt.
std::optional<CivilDate> dayOf(const std::string& date) {
    const std::optional<std::int64_t> instant = KickoffInstant(date, "00.00");
    if (!instant) return std::nullopt;
    return CivilFromDays(FloorDiv(*instant, 86400));
}

// d.month is taken as 1 to 12; e.g. day 9, month 7 gives "9 July".
std::string dayText(const CivilDate& d) {
    static const char* const kMonths[] = {"January", "February", "March",     "April",
                                          "May",     "June",     "July",      "August",
                                          "September", "October", "November", "December"};
    return std::to_string(d.day) + " " + kMonths[d.month - 1];
}

bool before(const CivilDate& a, const CivilDate& b) {
    return DaysFromCivil(a) < DaysFromCivil(b);
}

void printTeams(int slot, SlotPrint& s) {
    std::tie(s.team1, s.team2) = PrintedTeamNames(slot, s.feed1, s.feed2);
}

}  // namespace

MatchTable FileMatches(const FeedDocument& matchDoc) {
    MatchTable table;
    table.reset(kSlotCount);
    for (const FeedRecord& record : matchDoc.matches()) {
        const MatchFields fields = RecordChildren<MatchFields>(record).fields();
        const std::optional<std::int64_t> number = ReadNumber(fields.number, kMatchNumber);
        // Unlike FillBoard, the first element with a given number wins and later repeats are
        // skipped; the range is 1 to 64 whatever the feed's length.
        if (!number || *number < 1 || *number > kSlotCount || table.has(*number)) continue;
        table.store(static_cast<std::size_t>(*number), fields);
    }
    return table;
}

const BoardPrint& ProgramArtworkPrint() {
    // Built once, on the first call, and kept for the program's life.
    static const BoardPrint print = [] {
        // The demo tournament's matches (sample/calvora), as the artwork was drawn from them.
        static const char* const kRows[kSlotCount][4] = {
        {"11-06", "11.30", "Valdoria", "Kestrel Isles"},
        {"11-06", "14.00", "Marovia", "Ostrenia"},
        {"11-06", "16.30", "Brannock", "Serevan"},
        {"11-06", "19.00", "Tallis Coast", "Quenmark"},
        {"12-06", "11.30", "Lumeria", "Dravenholt"},
        {"12-06", "14.00", "Pellacor", "Isvaro"},
        {"12-06", "16.30", "Norvessa", "Caldris"},
        {"12-06", "19.00", "Ebonreach", "Farrowmere"},
        {"13-06", "11.30", "Gorrund", "Halvessia"},
        {"13-06", "14.00", "Aurenne", "Mistral Bay"},
        {"13-06", "16.30", "Zephyria", "Corvand"},
        {"13-06", "19.00", "Rhunmoor", "Sable Reach"},
        {"14-06", "11.30", "Tirhaven", "Wexland"},
        {"14-06", "14.00", "Orlaith", "Brightwater"},
        {"14-06", "16.30", "Yslandia", "Ulvenar"},
        {"14-06", "19.00", "Jorvale", "Umbria Nova"},
        {"15-06", "11.30", "Valdoria", "Marovia"},
        {"15-06", "14.00", "Ostrenia", "Kestrel Isles"},
        {"15-06", "16.30", "Brannock", "Tallis Coast"},
        {"15-06", "19.00", "Quenmark", "Serevan"},
        {"16-06", "11.30", "Norvessa", "Ebonreach"},
        {"16-06", "14.00", "Lumeria", "Pellacor"},
        {"16-06", "16.30", "Isvaro", "Dravenholt"},
        {"16-06", "19.00", "Farrowmere", "Caldris"},
        {"17-06", "11.30", "Gorrund", "Aurenne"},
        {"17-06", "14.00", "Mistral Bay", "Halvessia"},
        {"17-06", "16.30", "Zephyria", "Rhunmoor"},
        {"17-06", "19.00", "Sable Reach", "Corvand"},
        {"18-06", "11.30", "Tirhaven", "Orlaith"},
        {"18-06", "14.00", "Brightwater", "Wexland"},
        {"18-06", "16.30", "Yslandia", "Jorvale"},
        {"18-06", "19.00", "Umbria Nova", "Ulvenar"},
        {"19-06", "14.00", "Ostrenia", "Valdoria"},
        {"19-06", "14.00", "Kestrel Isles", "Marovia"},
        {"19-06", "18.30", "Quenmark", "Brannock"},
        {"19-06", "18.30", "Serevan", "Tallis Coast"},
        {"20-06", "14.00", "Isvaro", "Lumeria"},
        {"20-06", "14.00", "Dravenholt", "Pellacor"},
        {"20-06", "18.30", "Farrowmere", "Norvessa"},
        {"20-06", "18.30", "Caldris", "Ebonreach"},
        {"21-06", "18.30", "Sable Reach", "Zephyria"},
        {"21-06", "18.30", "Corvand", "Rhunmoor"},
        {"21-06", "14.00", "Mistral Bay", "Gorrund"},
        {"21-06", "14.00", "Halvessia", "Aurenne"},
        {"22-06", "14.00", "Brightwater", "Tirhaven"},
        {"22-06", "14.00", "Wexland", "Orlaith"},
        {"22-06", "18.30", "Umbria Nova", "Yslandia"},
        {"22-06", "18.30", "Ulvenar", "Jorvale"},
        {"24-06", "14.00", "1A", "2B"},
        {"24-06", "18.30", "1C", "2D"},
        {"25-06", "14.00", "1B", "2A"},
        {"25-06", "18.30", "1D", "2C"},
        {"26-06", "14.00", "1E", "2F"},
        {"26-06", "18.30", "1G", "2H"},
        {"27-06", "14.00", "1F", "2E"},
        {"27-06", "18.30", "1H", "2G"},
        {"30-06", "14.00", "W49", "W50"},
        {"30-06", "18.30", "W53", "W54"},
        {"01-07", "14.00", "W51", "W52"},
        {"01-07", "18.30", "W55", "W56"},
        {"04-07", "18.30", "W57", "W58"},
        {"05-07", "18.30", "W59", "W60"},
        {"08-07", "14.00", "L61", "L62"},
        {"09-07", "18.30", "W61", "W62"},
        };
        BoardPrint p;
        p.title = std::string(kTitle) + "2027";
        p.subtitle = std::string(kSubtitle) + "11 June to 9 July";
        for (int slot = 0; slot < kSlotCount; ++slot) {
            SlotPrint& s = p.rows[slot];
            s.date = kRows[slot][0];
            s.time = kRows[slot][1];
            s.feed1 = kRows[slot][2];
            s.feed2 = kRows[slot][3];
            // Names go through the same PrintedTeamNames step PrintBoard uses, so names printed
            // here and from a feed follow one rule.
            printTeams(slot, s);
        }
        return p;
    }();
    return print;
}

BoardPrint PrintBoard(const MatchTable& matches, const BoardPrint& picture,
                      Placeholders placeholders) {
    const bool keepPicturePlaceholders = placeholders == Placeholders::FromPicture;
    BoardPrint p = picture;
    std::optional<CivilDate> first, last;
    // Only numbers 1 to 64 are looked up, so entries above 64 in a FillBoard table sized to a
    // longer feed are ignored.
    for (int slot = 0; slot < kSlotCount; ++slot) {
        const MatchFields* match = matches.at(slot + 1);
        if (!match) continue;
        SlotPrint& s = p.rows[slot];
        // Keeps the text before the second '-': "11-06-2027" gives "11-06"; with no second dash,
        // find gives npos and the whole date stays.
        s.date = match->date.substr(0, match->date.find('-', match->date.find('-') + 1));
        s.time = match->time;
        // With FromPicture, a placeholder side keeps the picture's feed name; any other name, or
        // any side under FromFeed, is replaced by the cleaned feed name.
        if (!keepPicturePlaceholders || !IsPlaceholderTeam(match->team1)) {
            s.feed1 = CleanTeamName(match->team1);
        }
        if (!keepPicturePlaceholders || !IsPlaceholderTeam(match->team2)) {
            s.feed2 = CleanTeamName(match->team2);
        }
        // Recomputed for every filed slot, even when neither feed name changed.
        printTeams(slot, s);
        // A date that does not read still prints in its slot; it only drops out of the title's day
        // range.
        if (const std::optional<CivilDate> day = dayOf(match->date)) {
            if (!first || before(*day, *first)) first = day;
            if (!last || before(*last, *day)) last = day;
        }
    }
    // first and last are set together on the first readable day, so last is present here; the year
    // is the earliest day's.
    if (first) {
        p.title = kTitle + std::to_string(first->year);
        p.subtitle = kSubtitle + dayText(*first) + " to " + dayText(*last);
    }
    return p;
}

// Walks all 64 slots in order, so the rectangles come out as the title lines first, then slot by
// slot.
std::vector<Rect> ChangedPlaces(const BoardPrint& from, const BoardPrint& to) {
    std::vector<Rect> places;
    // A change to either title line repaints both.
    if (from.title != to.title || from.subtitle != to.subtitle) {
        places.push_back(kTitleLine);
        places.push_back(kSubtitleLine);
    }
    for (int slot = 0; slot < kSlotCount; ++slot) {
        const SlotPrint &a = from.rows[slot], &b = to.rows[slot];
        const TeamNamePlaces names = TeamNameLayout(slot);
        if (slot == kSlotCount - 1) {
            // A long first name moves to the line above: the three places go together.
            if (a.team1 != b.team1 || a.team2 != b.team2) {
                places.insert(places.end(), {names.first, kFinalFirstNameLine, names.second});
            }
            continue;
        }
        // Only a changed side's place is listed; a slot with both names changed gives two
        // rectangles.
        if (a.team1 != b.team1) places.push_back(names.first);
        if (a.team2 != b.team2) places.push_back(names.second);
    }
    return places;
}

}  // namespace calvora
