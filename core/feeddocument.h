#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <pugixml.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "core/outcome.h"

namespace calvora {

inline constexpr const char* kMatchesFeedPath = "/calvora/calvoramatches.xml";
inline constexpr const char* kTeamsFeedPath = "/calvora/calvorateams.xml";
// The elements each feed's records lie in.
inline constexpr const char* kMatchesList = "matches";
inline constexpr const char* kTeamsList = "teams";
// The record elements: a matches feed lists at least one match, from the draw on.
inline constexpr const char* kMatchRecord = "match";
inline constexpr const char* kTeamRecord = "team";

// One match or team element of a loaded feed. Valid only while its FeedDocument lives.
class FeedRecord {
  public:
    FeedRecord() = default;
    explicit FeedRecord(pugi::xml_node node) : m_node(node) {}

    bool isNull() const { return !m_node; }

    // The joined character data of the first child element called `name` and all its
    // descendants. No value when there is no such child: a missing child is never "".
    std::optional<std::string> childText(const char* name) const;

    // Finds the first child element of each of the `count` names in one pass over the
    // children, for readers that need most of a record (the board reads eight fields of every
    // match). found[i] is the null node when there is no child called names[i].
    void findChildren(const char* const* names, std::size_t count, pugi::xml_node* found) const;

  private:
    pugi::xml_node m_node;
};

// The joined character data of an element and all its descendants, in document order.
std::string ElementText(pugi::xml_node element);

enum class ParseStatus {
    Ok,
    NotWellFormed,  // the XML parser's verdict; where gives line and column
    NoDocumentElement,
    SeveralDocumentElements,
    TextOutsideDocumentElement,
};
using ParseOutcome = Outcome<ParseStatus>;

// A parsed feed. Parsing never fetches anything: a DOCTYPE is skipped and only the five
// predefined entities and character references are expanded.
class FeedDocument {
  public:
    ParseOutcome parse(std::string_view bytes);

    // Every `record` element anywhere below a `list` element, each once, in document order
    // (the XPath //list//record). Empty when nothing was parsed.
    std::vector<FeedRecord> selectRecords(std::string_view list, std::string_view record) const;

    // Whether any element is called `list`: a well-formed page that is not the feed has none.
    bool hasList(std::string_view list) const;
    // The name of the document element; empty when nothing was parsed.
    std::string documentElementName() const;

    std::vector<FeedRecord> matches() const { return selectRecords(kMatchesList, kMatchRecord); }
    std::vector<FeedRecord> teams() const { return selectRecords(kTeamsList, kTeamRecord); }

  private:
    pugi::xml_document m_doc;
    bool m_loaded = false;
};

// The encoding that the XML declaration at the start of a feed names ("windows-1252"), as
// written; empty when there is no declaration or it names none. Read from bytes in an ASCII
// form (UTF-8, with or without its byte order mark, or an 8-bit encoding).
std::string DeclaredEncoding(std::string_view bytes);

// Whether FeedDocument::parse reads a feed in the encoding of that name itself: UTF-8 (and
// ASCII, its subset), ISO-8859-1, UTF-16 and UTF-32. Names compare without regard to case.
bool ParserReadsEncoding(std::string_view name);

// "line L, column C" of a byte offset into a text, both counted from 1.
std::string LineAndColumn(std::string_view text, std::ptrdiff_t offset);

}  // namespace calvora
