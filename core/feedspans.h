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

}  // namespace calvora
