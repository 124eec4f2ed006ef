#include "core/calendarexport.h"

#include <libical/ical.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <unordered_set>

#include "core/calendar.h"
#include "core/followedteam.h"
#include "core/kickoff.h"
#include "core/matchrules.h"
#include "core/matchsummary.h"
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

// What an earlier export said about one event; `component` lies in the earlier calendar.
struct EarlierEvent {
    int sequence = 0;
    std::optional<std::int64_t> lastModified;
    std::string digest;  // empty: not an event this program wrote
    bool cancelled = false;
    icalcomponent* component = nullptr;
};

struct EarlierExport {
    Component calendar;
    std::map<std::string, EarlierEvent> events;  // by UID
};

EarlierExport readEarlierExport(std::string_view text) {
    EarlierExport out;
    if (text.empty()) return out;
    const std::string copy(text);  // the parser wants a terminated string
    out.calendar.reset(icalparser_parse_string(copy.c_str()));
    if (!out.calendar || icalcomponent_isa(out.calendar.get()) != ICAL_VCALENDAR_COMPONENT) {
        return out;
    }
    icalcomponent* calendar = out.calendar.get();
    for (icalcomponent* event = icalcomponent_get_first_component(calendar, ICAL_VEVENT_COMPONENT);
         event; event = icalcomponent_get_next_component(calendar, ICAL_VEVENT_COMPONENT)) {
        const char* uid = icalcomponent_get_uid(event);
        if (!uid) continue;
        EarlierEvent earlier;
        earlier.component = event;
        earlier.sequence = std::max(0, icalcomponent_get_sequence(event));
        earlier.cancelled = icalcomponent_get_status(event) == ICAL_STATUS_CANCELLED;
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
        out.events.emplace(uid, std::move(earlier));
    }
    return out;
}

void removeAll(icalcomponent* event, icalproperty_kind kind) {
    while (icalproperty* p = icalcomponent_get_first_property(event, kind)) {
        icalcomponent_remove_property(event, p);
        icalproperty_free(p);
    }
}

// The digest of everything the event says: it is taken before the properties that only say
// when and how often it was written (DTSTAMP, SEQUENCE, LAST-MODIFIED) are added, so that no
// property written can change unseen.
std::string contentDigest(icalcomponent* event) {
    Fnv digest;
    digest.add(serialised(event));
    return digest.hex();
}

// Adds what orders the versions of an event, and its digest.
void stamp(icalcomponent* event, std::int64_t now, int sequence, std::int64_t lastModified,
           const std::string& digest) {
    icalcomponent_add_property(event, icalproperty_new_dtstamp(utcTime(now)));
    icalcomponent_add_property(event, icalproperty_new_sequence(sequence));
    icalcomponent_add_property(event, icalproperty_new_lastmodified(utcTime(lastModified)));
    icalproperty* digestProperty = icalproperty_new_x(digest.c_str());
    icalproperty_set_x_name(digestProperty, kDigestProperty);
    icalcomponent_add_property(event, digestProperty);
}

// The earlier export's event once more, cancelled: same UID, a higher SEQUENCE and no alarm.
std::string cancelledEvent(const EarlierEvent& earlier, std::int64_t now) {
    const Component owner(icalcomponent_new_clone(earlier.component));
    icalcomponent* event = owner.get();
    for (icalproperty_kind kind : {ICAL_DTSTAMP_PROPERTY, ICAL_SEQUENCE_PROPERTY,
                                   ICAL_LASTMODIFIED_PROPERTY, ICAL_STATUS_PROPERTY}) {
        removeAll(event, kind);
    }
    for (icalproperty* p = icalcomponent_get_first_property(event, ICAL_X_PROPERTY); p;) {
        icalproperty* next = icalcomponent_get_next_property(event, ICAL_X_PROPERTY);
        const char* name = icalproperty_get_x_name(p);
        if (name && std::string_view(name) == kDigestProperty) {
            icalcomponent_remove_property(event, p);
            icalproperty_free(p);
        }
        p = next;
    }
    while (icalcomponent* alarm = icalcomponent_get_first_component(event, ICAL_VALARM_COMPONENT)) {
        icalcomponent_remove_component(event, alarm);
        icalcomponent_free(alarm);
    }
    icalcomponent_add_property(event, icalproperty_new_status(ICAL_STATUS_CANCELLED));
    stamp(event, now, earlier.sequence + 1, now, contentDigest(event));
    return serialised(event);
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

// What stays the same through one tournament and differs from another's: the year of its
// first kick-off and where its feed comes from. No text of the feed goes in: organisers rename
// venues, confirm knockout grounds and correct names, and each such edit gave every event a
// new UID, so that a calendar held every match twice.
std::string tournamentKey(const std::vector<MatchRead>& matches, const std::string& source) {
    std::optional<std::int64_t> first;
    for (const MatchRead& m : matches) {
        if (m.kickoff && (!first || *m.kickoff < *first)) first = m.kickoff;
    }
    Fnv hash;
    hash.add(first ? std::to_string(CivilFromDays(FloorDiv(*first, 86400)).year) : "");
    hash.add(source);
    return hash.hex();
}

std::string uidOf(std::int64_t number, const std::string& key) {
    return "match-" + std::to_string(number) + "-" + key + "@calvora";
}

// A display alarm `minutes` before the start, saying what the event says.
icalcomponent* alarmBefore(int minutes, const std::string& summary) {
    icalcomponent* alarm = icalcomponent_new(ICAL_VALARM_COMPONENT);
    icalcomponent_add_property(alarm, icalproperty_new_action(ICAL_ACTION_DISPLAY));
    icaltriggertype trigger = icaltriggertype_from_int(0);
    trigger.duration = icaldurationtype_null_duration();
    trigger.duration.is_neg = 1;
    trigger.duration.minutes = static_cast<unsigned int>(minutes);
    icalcomponent_add_property(alarm, icalproperty_new_trigger(trigger));
    icalcomponent_add_property(alarm, textProperty(icalproperty_new_description, summary));
    return alarm;
}

}  // namespace

CalendarExport ExportCalendar(const FeedDocument& matches, const CalendarRequest& request) {
    CalendarExport result;
    const std::vector<FeedRecord> records = matches.matches();
    std::vector<MatchRead> reads;
    reads.reserve(records.size());
    for (const FeedRecord& record : records) reads.push_back(readMatch(record));

    std::optional<std::string> wanted;
    if (request.team) {
        std::vector<std::string> teams;
        std::set<std::string> seen;
        for (const MatchRead& m : reads) {
            if (!m.hasTeams) continue;
            for (const std::string* name : {&m.fields.team1, &m.fields.team2}) {
                std::string clean = CleanTeamName(*name);
                if (!clean.empty() && seen.insert(clean).second) teams.push_back(std::move(clean));
            }
        }
        TeamLookup lookup = FindTeam(teams, *request.team);
        if (!lookup.team) {
            // A calendar without a match is no answer to a typo: the caller says so instead.
            result.closestTeams = std::move(lookup.closest);
            return result;
        }
        result.team = lookup.team;
        wanted = FoldTeamName(*lookup.team);
    }

    const std::string key = tournamentKey(reads, request.source);
    const EarlierExport earlier = readEarlierExport(request.previousExport);
    const std::int64_t now = request.now;

    Component calendar(icalcomponent_new(ICAL_VCALENDAR_COMPONENT));
    icalcomponent_add_property(calendar.get(), icalproperty_new_version("2.0"));
    icalcomponent_add_property(calendar.get(),
                               icalproperty_new_prodid("-//Calvora//Tournament calendar//EN"));
    // No METHOD: with one, libical's restriction check wants an ORGANIZER on every event, and a
    // feed has none to name. DTSTAMP then says when this copy was made, LAST-MODIFIED when its
    // data changed.
    icalcomponent_add_property(
        calendar.get(),
        xProperty("X-WR-CALNAME",
                  calendarText(result.team ? "Calvora: " + *result.team : "Calvora")));

    std::string events;
    std::unordered_set<std::int64_t> numbers;
    std::set<std::string> written;  // the UIDs this export holds, as events or as they were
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
        const std::string uid = uidOf(*m.number, key);
        auto leaveOut = [&](std::string why) {
            result.leftOut.push_back({where, std::move(why)});
            // A match the feed garbles for a while is not called off: its earlier event stays
            // as it was.
            if (!firstOfNumber || !written.insert(uid).second) return;
            if (const auto found = earlier.events.find(uid); found != earlier.events.end()) {
                events += serialised(found->second.component);
            }
        };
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
        written.insert(uid);

        const std::string summary =
            calendarText(MatchSummary(*m.number, m.fields.team1, m.fields.team2,
                                      m.hasResult ? m.fields.team1score : std::string(),
                                      m.hasResult ? m.fields.team2score : std::string()));
        const std::string venue = m.hasVenue ? calendarText(m.fields.venue) : std::string();
        const std::string notes = m.hasNotes ? calendarText(m.fields.matchnotes) : std::string();

        const Component owner(icalcomponent_new(ICAL_VEVENT_COMPONENT));
        icalcomponent* event = owner.get();
        icalcomponent_add_property(event, icalproperty_new_uid(uid.c_str()));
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
        if (request.remindMinutes) {
            icalcomponent_add_component(event, alarmBefore(*request.remindMinutes, summary));
        }
        const std::string digest = contentDigest(event);

        // Importers take an event over when its SEQUENCE is higher, or equal with a newer
        // LAST-MODIFIED. Without an earlier export the level of progress is all that orders two
        // versions: 1 once there is a result. With one, an unchanged event keeps both, and a
        // changed one counts up and says now.
        int sequence = m.hasResult ? 1 : 0;
        std::int64_t lastModified = now;
        if (const auto found = earlier.events.find(uid); found != earlier.events.end()) {
            if (found->second.digest == digest) {
                sequence = found->second.sequence;
                lastModified = found->second.lastModified.value_or(now);
            } else {
                sequence = std::max(sequence, found->second.sequence + 1);
            }
        }
        stamp(event, now, sequence, lastModified, digest);
        events += serialised(event);
        ++result.events;
    }

    // What the earlier export held and this one does not: a match that left the team's
    // calendar, or an event of an earlier version's UIDs. Kept once more, cancelled; an event
    // cancelled already has been told and goes.
    for (const auto& [uid, event] : earlier.events) {
        if (event.digest.empty() || event.cancelled || written.count(uid)) continue;
        events += cancelledEvent(event, now);
        ++result.cancelled;
    }

    // Each event is written as it is made and let go, so the whole calendar never exists as
    // libical's tree: at the feed cap that tree took three times the parsed feed.
    result.text = serialised(calendar.get());
    const std::size_t end = result.text.rfind("END:VCALENDAR");
    if (end != std::string::npos) result.text.insert(end, events);
    return result;
}

}  // namespace calvora
