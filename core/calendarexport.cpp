#include "core/calendarexport.h"

#include <libical/ical.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <unordered_set>

#include "core/calendar.h"
#include "core/kickoff.h"
#include "core/matchrules.h"
#include "core/numbertext.h"
#include "core/records.h"
#include "core/teamname.h"

namespace calvora {

namespace {

constexpr const char* kDigestProperty = "X-CALVORA-DIGEST";

// DATE-TIME has four digits of year.
const std::int64_t kFirstInstant = DaysFromCivil({1, 1, 1}) * 86400;
const std::int64_t kEndOfInstants = DaysFromCivil({10000, 1, 1}) * 86400;

struct ComponentDeleter {
    void operator()(icalcomponent* c) const { icalcomponent_free(c); }
};
using Component = std::unique_ptr<icalcomponent, ComponentDeleter>;

// 64-bit FNV-1a: the same on every machine and in every run, which std::hash does not promise.
class Fnv {
  public:
    void add(std::string_view text) {
        const std::string length = std::to_string(text.size()) + ':';  // no two texts run together
        for (std::string_view part : {std::string_view(length), text}) {
            for (unsigned char c : part) m_hash = (m_hash ^ c) * 0x100000001b3ULL;
        }
    }
    std::string hex() const {
        char out[17];
        std::snprintf(out, sizeof out, "%016llx", static_cast<unsigned long long>(m_hash));
        return out;
    }

  private:
    std::uint64_t m_hash = 0xcbf29ce484222325ULL;
};

// A feed text (UTF-8, which the feed's parse makes sure of) as a calendar TEXT value: line
// breaks as LF (the format writes every break as \n, so a CR would be lost on the way) and no
// other control characters, which the format does not allow.
std::string calendarText(const std::string& feedText) {
    std::string out;
    out.reserve(feedText.size());
    for (std::size_t i = 0; i < feedText.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(feedText[i]);
        if (c == '\r') {
            out += '\n';
            if (i + 1 < feedText.size() && feedText[i + 1] == '\n') ++i;
        } else if (c >= 0x20 && c != 0x7F) {
            out += feedText[i];
        } else if (c == '\n' || c == '\t') {
            out += feedText[i];
        }
    }
    return out;
}

std::string trimmed(std::string text) {
    const char* blanks = " \t\n\r\f\v";
    text.erase(0, text.find_first_not_of(blanks));
    text.erase(text.find_last_not_of(blanks) + 1);
    return text;
}

icaltimetype utcTime(std::int64_t instant) {
    return icaltime_from_timet_with_zone(static_cast<time_t>(instant), 0,
                                         icaltimezone_get_utc_timezone());
}

icalproperty* textProperty(icalproperty* (*make)(const char*), const std::string& text) {
    return make(text.c_str());
}

// An extension property with a TEXT value, escaped as TEXT is.
icalproperty* xProperty(const char* name, const std::string& text) {
    icalproperty* property = icalproperty_new(ICAL_X_PROPERTY);
    icalproperty_set_x_name(property, name);
    icalproperty_set_value(property, icalvalue_new_text(text.c_str()));
    return property;
}

std::string serialised(icalcomponent* component) {
    char* text = icalcomponent_as_ical_string_r(component);
    if (!text) return {};
    std::string out = text;
    icalmemory_free_buffer(text);
    return out;
}

// What an earlier export said about one event.
struct EarlierEvent {
    int sequence = 0;
    std::optional<std::int64_t> lastModified;
    std::string digest;
};

std::map<std::string, EarlierEvent> readEarlierExport(std::string_view text) {
    std::map<std::string, EarlierEvent> out;
    if (text.empty()) return out;
    const std::string copy(text);  // the parser wants a terminated string
    const Component calendar(icalparser_parse_string(copy.c_str()));
    if (!calendar || icalcomponent_isa(calendar.get()) != ICAL_VCALENDAR_COMPONENT) return out;
    for (icalcomponent* event =
             icalcomponent_get_first_component(calendar.get(), ICAL_VEVENT_COMPONENT);
         event; event = icalcomponent_get_next_component(calendar.get(), ICAL_VEVENT_COMPONENT)) {
        const char* uid = icalcomponent_get_uid(event);
        if (!uid) continue;
        EarlierEvent earlier;
        earlier.sequence = std::max(0, icalcomponent_get_sequence(event));
        if (icalproperty* p = icalcomponent_get_first_property(event, ICAL_LASTMODIFIED_PROPERTY)) {
            const icaltimetype t = icalproperty_get_lastmodified(p);
            if (!icaltime_is_null_time(t)) {
                earlier.lastModified =
                    icaltime_as_timet_with_zone(t, icaltimezone_get_utc_timezone());
            }
        }
        for (icalproperty* p = icalcomponent_get_first_property(event, ICAL_X_PROPERTY); p;
             p = icalcomponent_get_next_property(event, ICAL_X_PROPERTY)) {
            const char* name = icalproperty_get_x_name(p);
            const char* value = icalproperty_get_value_as_string(p);
            if (name && value && std::string_view(name) == kDigestProperty) earlier.digest = value;
        }
        out.emplace(uid, std::move(earlier));
    }
    return out;
}

struct MatchRead {
    MatchFields fields;
    bool hasNumber = false, hasVenue = false, hasDate = false, hasTime = false, hasTeams = false,
         hasNotes = false;
    bool hasResult = false;
    std::optional<std::int64_t> number;
    std::optional<std::int64_t> kickoff;
};

MatchRead readMatch(const FeedRecord& record) {
    const RecordChildren<MatchFields> children(record);
    MatchRead m;
    m.fields = children.fields();
    m.hasVenue = children.has<&MatchFields::venue>();
    m.hasDate = children.has<&MatchFields::date>();
    m.hasTime = children.has<&MatchFields::time>();
    m.hasTeams = children.has<&MatchFields::team1>() && children.has<&MatchFields::team2>();
    m.hasNotes = children.has<&MatchFields::matchnotes>();
    // A result as the board shows one: both scores there and neither the placeholder.
    m.hasResult = children.has<&MatchFields::team1score>() &&
                  children.has<&MatchFields::team2score>() && HasResult(m.fields);
    m.hasNumber = children.has<&MatchFields::number>();
    if (m.hasNumber) m.number = ReadNumber(m.fields.number, kMatchNumber);
    if (m.hasDate && m.hasTime) m.kickoff = KickoffInstant(m.fields.date, m.fields.time);
    return m;
}

// What stays the same across exports of one tournament and differs from another's: the year
// of its first kick-off and the grounds it is played on. Results, notes, moved kick-offs and
// teams filled into knockout matches leave it alone; a renamed venue does not.
std::string tournamentKey(const std::vector<MatchRead>& matches) {
    std::optional<std::int64_t> first;
    std::set<std::string> venues;
    for (const MatchRead& m : matches) {
        if (m.kickoff && (!first || *m.kickoff < *first)) first = m.kickoff;
        if (m.hasVenue) venues.insert(m.fields.venue);
    }
    Fnv hash;
    hash.add(first ? std::to_string(CivilFromDays(FloorDiv(*first, 86400)).year) : "");
    for (const std::string& venue : venues) hash.add(venue);
    return hash.hex();
}

}  // namespace

CalendarExport ExportCalendar(const FeedDocument& matches, const std::optional<std::string>& team,
                              std::int64_t now, std::string_view previousExport) {
    CalendarExport result;
    const std::vector<FeedRecord> records = matches.matches();
    std::vector<MatchRead> reads;
    reads.reserve(records.size());
    for (const FeedRecord& record : records) reads.push_back(readMatch(record));

    const std::string key = tournamentKey(reads);
    const std::map<std::string, EarlierEvent> earlier = readEarlierExport(previousExport);
    const std::optional<std::string> wanted =
        team ? std::optional<std::string>(FoldTeamName(*team)) : std::nullopt;

    Component calendar(icalcomponent_new(ICAL_VCALENDAR_COMPONENT));
    icalcomponent_add_property(calendar.get(), icalproperty_new_version("2.0"));
    icalcomponent_add_property(calendar.get(),
                               icalproperty_new_prodid("-//Calvora//Tournament calendar//EN"));
    // DTSTAMP then says when this copy was made, and LAST-MODIFIED when its data changed.
    icalcomponent_add_property(calendar.get(), icalproperty_new_method(ICAL_METHOD_PUBLISH));
    icalcomponent_add_property(
        calendar.get(),
        xProperty("X-WR-CALNAME", calendarText(team ? "Calvora: " + trimmed(*team) : "Calvora")));

    std::string events;
    std::unordered_set<std::int64_t> numbers;
    for (std::size_t i = 0; i < reads.size(); ++i) {
        const MatchRead& m = reads[i];
        const std::string element = "match element " + std::to_string(i + 1);
        // Only the matches the filter keeps are named when left out.
        const bool kept = !wanted || (m.hasTeams && PlaysIn(m.fields, *wanted));
        if (!m.number || *m.number < 1) {
            // The number is the event's identity: without it a later export could not find it.
            if (kept) {
                result.leftOut.push_back({element, !m.hasNumber ? "no \"number\" element"
                                                   : m.number   ? "its number is 0"
                                                              : "its number \"" + m.fields.number +
                                                                    "\" is not a whole number"});
            }
            continue;
        }
        const std::string where = "match " + std::to_string(*m.number);
        const bool firstOfNumber = numbers.insert(*m.number).second;
        if (!kept) continue;
        auto leaveOut = [&](std::string why) { result.leftOut.push_back({where, std::move(why)}); };
        if (!firstOfNumber) {
            leaveOut("an earlier match element (" + element + " is this one) has the same number");
            continue;
        }
        if (!m.hasDate || !m.hasTime) {
            leaveOut(std::string("no \"") + (m.hasDate ? "time" : "date") + "\" element");
            continue;
        }
        if (!m.kickoff) {
            leaveOut("the kick-off date \"" + m.fields.date + "\" and time \"" + m.fields.time +
                     "\" are not a day and a time of day");
            continue;
        }
        if (*m.kickoff < kFirstInstant || *m.kickoff + kMatchLengthSeconds >= kEndOfInstants) {
            leaveOut("the kick-off date \"" + m.fields.date +
                     "\" lies outside the years 1 to 9999");
            continue;
        }
        if (!m.hasTeams) {
            leaveOut("no \"team1\" or \"team2\" element");
            continue;
        }

        const std::string team1 = calendarText(CleanTeamName(m.fields.team1));
        const std::string team2 = calendarText(CleanTeamName(m.fields.team2));
        const std::string summary = "Match " + std::to_string(*m.number) + ": " + team1 + " " +
                                    (m.hasResult ? calendarText(m.fields.team1score) + "-" +
                                                       calendarText(m.fields.team2score)
                                                 : std::string("v")) +
                                    " " + team2;
        const std::string venue = m.hasVenue ? calendarText(m.fields.venue) : std::string();
        const std::string notes = m.hasNotes ? calendarText(m.fields.matchnotes) : std::string();

        Fnv digest;
        for (const std::string& part : {std::to_string(*m.kickoff), summary, venue, notes}) {
            digest.add(part);
        }
        const std::string uid = "match-" + std::to_string(*m.number) + "-" + key + "@calvora";

        // Importers take an event over when its SEQUENCE is higher, or equal with a newer
        // LAST-MODIFIED. Without an earlier export the level of progress is all that orders two
        // versions: 1 once there is a result. With one, an unchanged event keeps both, and a
        // changed one counts up and says now.
        int sequence = m.hasResult ? 1 : 0;
        std::int64_t lastModified = now;
        if (const auto found = earlier.find(uid); found != earlier.end()) {
            if (found->second.digest == digest.hex()) {
                sequence = found->second.sequence;
                lastModified = found->second.lastModified.value_or(now);
            } else {
                sequence = std::max(sequence, found->second.sequence + 1);
            }
        }

        const Component owner(icalcomponent_new(ICAL_VEVENT_COMPONENT));
        icalcomponent* event = owner.get();
        icalcomponent_add_property(event, icalproperty_new_uid(uid.c_str()));
        icalcomponent_add_property(event, icalproperty_new_dtstamp(utcTime(now)));
        icalcomponent_add_property(event, icalproperty_new_dtstart(utcTime(*m.kickoff)));
        icalcomponent_add_property(
            event, icalproperty_new_dtend(utcTime(*m.kickoff + kMatchLengthSeconds)));
        icalcomponent_add_property(event, textProperty(icalproperty_new_summary, summary));
        if (!venue.empty()) {
            icalcomponent_add_property(event, textProperty(icalproperty_new_location, venue));
        }
        if (!notes.empty()) {
            icalcomponent_add_property(event, textProperty(icalproperty_new_description, notes));
        }
        icalcomponent_add_property(event, icalproperty_new_sequence(sequence));
        icalcomponent_add_property(event, icalproperty_new_lastmodified(utcTime(lastModified)));
        icalproperty* digestProperty = icalproperty_new_x(digest.hex().c_str());
        icalproperty_set_x_name(digestProperty, kDigestProperty);
        icalcomponent_add_property(event, digestProperty);
        events += serialised(event);
        ++result.events;
    }

    // Each event is written as it is made and let go, so the whole calendar never exists as
    // libical's tree: at the feed cap that tree took three times the parsed feed.
    result.text = serialised(calendar.get());
    const std::size_t end = result.text.rfind("END:VCALENDAR");
    if (end != std::string::npos) result.text.insert(end, events);
    return result;
}

}  // namespace calvora
