#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>

#include "core/feeddocument.h"

namespace calvora {

// The nine texts of a match element; a field that could not be read stays empty.
struct MatchFields {
    std::string number, venue, date, time, team1, team2, team1score, team2score, matchnotes;
};

// One team of the teams feed. The id is read, as every team must have one, but never shown.
struct TeamRecord {
    std::string name, group, played, won, draw, lost, gfor, gagaint, points;
    std::string id;
};

template <class Fields>
struct FieldElement {
    const char* element;
    std::string Fields::*member;
};

// Each record kind's fields with the element each is read from, in reading order: the one
// place that ties a field to its element name.
template <class Fields>
struct FieldTable;

template <>
struct FieldTable<MatchFields> {
    static constexpr std::array<FieldElement<MatchFields>, 9> elements{{
        {"number", &MatchFields::number},
        {"venue", &MatchFields::venue},
        {"date", &MatchFields::date},
        {"time", &MatchFields::time},
        {"team1", &MatchFields::team1},
        {"team2", &MatchFields::team2},
        {"team1score", &MatchFields::team1score},
        {"team2score", &MatchFields::team2score},
        {"matchnotes", &MatchFields::matchnotes},
    }};
};

template <>
struct FieldTable<TeamRecord> {
    static constexpr std::array<FieldElement<TeamRecord>, 10> elements{{
        {"id", &TeamRecord::id},
        {"name", &TeamRecord::name},
        {"group", &TeamRecord::group},
        {"played", &TeamRecord::played},
        {"won", &TeamRecord::won},
        {"draw", &TeamRecord::draw},
        {"lost", &TeamRecord::lost},
        {"gfor", &TeamRecord::gfor},
        {"gagaint", &TeamRecord::gagaint},
        {"points", &TeamRecord::points},
    }};
};

// The child elements of one record that its kind's table names (the first kCount of them),
// found in one pass; a field's text is taken only when asked for, since the board needs few.
template <class Fields, std::size_t Count = FieldTable<Fields>::elements.size()>
class RecordChildren {
  public:
    static constexpr std::size_t kCount = Count;
    static_assert(Count <= FieldTable<Fields>::elements.size());

    explicit RecordChildren(const FeedRecord& record) {
        record.findChildren(kNames.data(), kCount, m_nodes.data());
    }

    // The field is named at compile time (has<&MatchFields::venue>()), so finding its place in
    // the table costs nothing at run time: the board asks for every match.
    template <std::string Fields::*member>
    bool has() const {
        constexpr std::size_t i = indexOf(member);
        static_assert(i < kCount, "a field of the table");
        return !m_nodes[i].empty();
    }

    // No value when the element is missing: a missing child is never "".
    template <std::string Fields::*member>
    std::optional<std::string> text() const {
        constexpr std::size_t i = indexOf(member);
        static_assert(i < kCount, "a field of the table");
        const pugi::xml_node node = m_nodes[i];
        if (!node) return std::nullopt;
        return ElementText(node);
    }

    // Every field; a missing one stays "".
    Fields fields() const {
        Fields out{};
        for (std::size_t i = 0; i < kCount; ++i) {
            if (m_nodes[i]) out.*(FieldTable<Fields>::elements[i].member) = ElementText(m_nodes[i]);
        }
        return out;
    }

    // The element name of the first field, in reading order, whose element is missing.
    const char* firstMissing() const {
        for (std::size_t i = 0; i < kCount; ++i) {
            if (!m_nodes[i]) return FieldTable<Fields>::elements[i].element;
        }
        return nullptr;
    }

  private:
    static constexpr std::size_t indexOf(std::string Fields::*member) {
        std::size_t i = 0;
        while (i < kCount && FieldTable<Fields>::elements[i].member != member) ++i;
        return i;  // kCount for a member outside the table
    }

    static constexpr std::array<const char*, kCount> names() {
        std::array<const char*, kCount> out{};
        for (std::size_t i = 0; i < kCount; ++i) out[i] = FieldTable<Fields>::elements[i].element;
        return out;
    }
    static constexpr std::array<const char*, kCount> kNames = names();

    std::array<pugi::xml_node, kCount> m_nodes{};
};

}  // namespace calvora
