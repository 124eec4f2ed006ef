/*
 * Turns iCalendar text into lines and events for tests. ICalendarLines unfolds continuation lines
 * and splits the result at CRLF. ICalendarEvents walks those lines, opens an ICalendarEvent at
 * each BEGIN:VEVENT and fills its property map until END:VEVENT, and a test then reads values
 * through operator[] or has.
 */
#pragma once

#include <map>
#include <string>
#include <vector>

// Reads an iCalendar text as the tests look at it: lines unfolded, each event's properties by
// name with their values as written (still escaped). Parameters are not split off.
struct ICalendarEvent {
    std::map<std::string, std::string> properties;
    // A missing property gives an empty string, so has is what tells a missing property from one
    // written empty.
    std::string operator[](const std::string& name) const {
        const auto found = properties.find(name);
        return found == properties.end() ? std::string() : found->second;
    }
    bool has(const std::string& name) const { return properties.count(name) != 0; }
};

inline std::vector<std::string> ICalendarLines(const std::string& text) {
    std::string unfolded;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A CRLF followed by a space or tab is a fold. Skipping two characters here and one in the
        // loop drops all three, so "SUMMARY:a\r\n b" becomes "SUMMARY:ab".
        if (text.compare(i, 3, "\r\n ") == 0 || text.compare(i, 3, "\r\n\t") == 0) {
            i += 2;
            continue;
        }
        unfolded += text[i];
    }
    std::vector<std::string> lines;
    std::size_t start = 0;
    // Only text ended by a CRLF becomes a line, so anything after the last CRLF is left out.
    for (std::size_t end; (end = unfolded.find("\r\n", start)) != std::string::npos;
         start = end + 2) {
        lines.push_back(unfolded.substr(start, end - start));
    }
    return lines;
}

inline std::vector<ICalendarEvent> ICalendarEvents(const std::string& text) {
    std::vector<ICalendarEvent> events;
    bool inEvent = false;
    for (const std::string& line : ICalendarLines(text)) {
        if (line == "BEGIN:VEVENT") {
            events.emplace_back();
            inEvent = true;
        } else if (line == "END:VEVENT") {
            inEvent = false;
        } else if (inEvent) {
            const std::size_t colon = line.find(':');
            // The name ends at the first ';' or ':', so "DTSTART;TZID=X:1" is stored under
            // "DTSTART" with the value "1". A name repeated in one event keeps its last value.
            const std::size_t nameEnd = line.find_first_of(":;");
            events.back().properties[line.substr(0, nameEnd)] =
                colon == std::string::npos ? std::string() : line.substr(colon + 1);
        }
    }
    return events;
}
