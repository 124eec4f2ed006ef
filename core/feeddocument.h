#pragma once

#include <array>
#include <cstddef>
#include <initializer_list>
#include <optional>
#include <pugixml.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace calvora {

inline constexpr const char* kMatchesFeedPath = "/calvora/calvoramatches.xml";
inline constexpr const char* kTeamsFeedPath = "/calvora/calvorateams.xml";

// One match or team element of a loaded feed. Valid only while its FeedDocument lives.
class FeedRecord {
  public:
    FeedRecord() = default;
    explicit FeedRecord(pugi::xml_node node) : m_node(node) {}

    bool isNull() const { return !m_node; }

    // The joined character data of the first child element called `name` and all its
    // descendants. No value when there is no such child: a missing child is never "".
    std::optional<std::string> childText(const char* name) const;

  private:
    pugi::xml_node m_node;
    friend class FeedFields;
};

// Several children of one record found in a single pass over its children, for readers that
// need most of a record's fields (the board reads eight of every match).
class FeedFields {
  public:
    static constexpr std::size_t kMaxFields = 10;

    // names: at most kMaxFields element names; field i is the first child called names[i].
    FeedFields(const FeedRecord& record, std::initializer_list<const char*> names);

    bool has(std::size_t field) const { return !m_children[field].empty(); }
    // As FeedRecord::childText for names[field].
    std::optional<std::string> text(std::size_t field) const;

  private:
    std::array<pugi::xml_node, kMaxFields> m_children{};
};

struct ParseResult {
    bool ok = false;
    std::string description;  // empty on success
};

// A parsed feed. Parsing never fetches anything: a DOCTYPE is skipped and only the five
// predefined entities and character references are expanded.
class FeedDocument {
  public:
    ParseResult parse(std::string_view bytes);

    // Every `record` element anywhere below a `list` element, each once, in document order
    // (the XPath //list//record). Empty when nothing was parsed.
    std::vector<FeedRecord> selectRecords(std::string_view list, std::string_view record) const;

    std::vector<FeedRecord> matches() const { return selectRecords("matches", "match"); }
    std::vector<FeedRecord> teams() const { return selectRecords("teams", "team"); }

  private:
    pugi::xml_document m_doc;
    bool m_loaded = false;
};

}  // namespace calvora
