#pragma once

#include <cstddef>
#include <optional>
#include <pugixml.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace calvora {

// Where an element lies in the bytes it was parsed from: [begin, end) is the whole element,
// [contentBegin, contentEnd) what lies between its start and end tags. An empty-element tag
// (<x/>) has no content span: both are npos.
struct ElementSpan {
    std::size_t begin = 0, contentBegin = 0, contentEnd = 0, end = 0;
    bool emptyTag() const { return contentBegin == std::string_view::npos; }
};

// The span of an element of a document parsed from `bytes` as UTF-8 without conversion; no
// value when the parser's offset does not point at the element's start tag in `bytes` (the
// feed was converted from another encoding), so an edit can never land on the wrong bytes.
std::optional<ElementSpan> FindElementSpan(std::string_view bytes, pugi::xml_node element);

// Whether pugixml reads the bytes as UTF-8 as they are: only then do its offsets count bytes.
bool ParsedWithoutConversion(std::string_view bytes);

// The text written as element content: &, < and > escaped, everything else as it is.
std::string EscapeXmlText(std::string_view text);

// One replacement of the bytes [begin, end) of a document.
struct TextEdit {
    std::size_t begin = 0, end = 0;
    std::string replacement;
};

// The bytes with every edit applied, in any order; no value when two edits overlap.
std::optional<std::string> ApplyEdits(std::string_view bytes, std::vector<TextEdit> edits);

// The edit that makes an element's content `text` (escaped here), whether it has content or is
// an empty-element tag.
TextEdit SetContent(const ElementSpan& span, const char* name, std::string_view text);

// Edits of one document parsed from `bytes`, each made at a parsed element's place in them, so
// that every byte no edit names stays as it was.
class FeedEditor {
  public:
    explicit FeedEditor(std::string_view bytes) : m_bytes(bytes) {}

    // The element's text becomes `text` unless it already reads so.
    void setText(pugi::xml_node element, const std::string& text);
    // A new element `name` holding `text` right after `sibling`, on a line of its own at the
    // sibling's indent.
    void insertAfter(pugi::xml_node sibling, const char* name, const std::string& text);
    // The element and the blanks before it, which insertAfter put there.
    void remove(pugi::xml_node element);
    // The whole element becomes `bytes`.
    void replace(pugi::xml_node element, std::string bytes);

    // The element's place; no value (and the editor has failed) when it cannot be found.
    std::optional<ElementSpan> find(pugi::xml_node element);

    // The edited bytes; no value when an element could not be found or two edits overlap.
    std::optional<std::string> result() const;

  private:
    std::string_view m_bytes;
    std::vector<TextEdit> m_edits;
    bool m_failed = false;
};

}  // namespace calvora
