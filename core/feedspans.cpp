/*
 * Locates parsed elements in the raw bytes of a feed and rewrites them in place, so that bytes no
 * edit names stay as they were. FindElementSpan starts from pugixml's offset of the element name.
 * From there it scans past tags, comments, CDATA and processing instructions to the matching end
 * tag. FeedEditor gathers TextEdits from setText, insertAfter, remove and replace, each located
 * through find. result then applies them in order of position with ApplyEdits. One element that
 * cannot be found leaves the whole result without a value.
 */
#include "core/feedspans.h"

#include <algorithm>
#include <cstring>

#include "core/feeddocument.h"

namespace calvora {

namespace {

constexpr std::size_t npos = std::string_view::npos;

// The end of a tag that starts at `at` ('<'), past its '>'; a '>' inside a quoted attribute
// value does not end it.
std::size_t tagEnd(std::string_view bytes, std::size_t at) {
    // Holds the opening quote while inside an attribute value and 0 outside; the other kind of
    // quote inside a value does not close it.
    char quote = 0;
    for (std::size_t i = at + 1; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (quote) {
            if (c == quote) quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '>') {
            return i + 1;
        }
    }
    // npos when the tag never closes.
    return npos;
}

// Past the first `close` at or after `from`.
std::size_t past(std::string_view bytes, std::size_t from, std::string_view close) {
    const std::size_t at = bytes.find(close, from);
    return at == npos ? npos : at + close.size();
}

bool startsWith(std::string_view bytes, std::size_t at, std::string_view prefix) {
    return bytes.substr(at, prefix.size()) == prefix;
}

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Where the blanks between an element and the tag before it begin: what a sibling inserted
// after it takes, so that it stands on a line of its own at the same indent.
std::size_t blanksBefore(std::string_view bytes, std::size_t at) {
    std::size_t from = at;
    while (from > 0 && isBlank(bytes[from - 1])) --from;
    // The blanks are taken only when a '>' precedes them. In ">\n    <b>" with at on '<', the
    // position just after '>' is returned; in "x  <b>" at itself is returned.
    return from > 0 && bytes[from - 1] == '>' ? from : at;
}

}  // namespace

std::optional<ElementSpan> FindElementSpan(std::string_view bytes, pugi::xml_node element) {
    // offset_debug points at the name, one byte past '<', so an offset below 1 cannot be a start
    // tag. Checking both '<' and the name at that offset is what rejects offsets that do not count
    // these bytes.
    const std::ptrdiff_t nameAt = element.offset_debug();
    const std::size_t nameLength = std::strlen(element.name());
    if (nameAt < 1 || static_cast<std::size_t>(nameAt) + nameLength > bytes.size()) return {};
    ElementSpan span;
    span.begin = static_cast<std::size_t>(nameAt) - 1;
    if (bytes[span.begin] != '<' || bytes.substr(nameAt, nameLength) != element.name()) return {};
    const std::size_t startEnd = tagEnd(bytes, span.begin);
    if (startEnd == npos) return {};
    // A '/' right before the closing '>' marks <x/>: no content, and both content bounds are npos.
    if (bytes[startEnd - 2] == '/') {
        span.contentBegin = span.contentEnd = npos;
        span.end = startEnd;
        return span;
    }
    span.contentBegin = startEnd;
    // The document is well-formed (the parser said so), so counting tags finds the end tag.
    int depth = 1;
    std::size_t i = startEnd;
    while (true) {
        const std::size_t open = bytes.find('<', i);
        if (open == npos) return {};
        std::size_t next;
        // Comments, CDATA and processing instructions are skipped whole, since a '<' or '>' inside
        // them is no tag.
        if (startsWith(bytes, open, "<!--")) {
            next = past(bytes, open + 4, "-->");
        } else if (startsWith(bytes, open, "<![CDATA[")) {
            next = past(bytes, open + 9, "]]>");
        } else if (startsWith(bytes, open, "<?")) {
            next = past(bytes, open + 2, "?>");
        } else {
            next = tagEnd(bytes, open);
            if (next == npos) return {};
            if (bytes[open + 1] == '/') {
                if (--depth == 0) {
                    span.contentEnd = open;
                    span.end = next;
                    return span;
                }
            } else if (bytes[open + 1] != '!' && bytes[next - 2] != '/') {
                ++depth;
            }
        }
        if (next == npos) return {};
        i = next;
    }
}

bool ParsedWithoutConversion(std::string_view bytes) {
    // The encoding is settled by the byte order mark and the XML declaration, which lie at the
    // start; a parse of the first bytes, which may well fail, says which it took.
    pugi::xml_document probe;
    // At most the first 512 bytes, where the byte order mark and declaration lie.
    const std::size_t head = std::min<std::size_t>(bytes.size(), 512);
    const pugi::xml_parse_result result =
        probe.load_buffer(bytes.data(), head, pugi::parse_minimal, pugi::encoding_auto);
    return result.encoding == pugi::encoding_utf8;
}

// Quotes stay unescaped; the text only ever goes into element content.
std::string EscapeXmlText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

std::optional<std::string> ApplyEdits(std::string_view bytes, std::vector<TextEdit> edits) {
    // After sorting, an edit that begins before the previous one ended is an overlap and fails the
    // whole application. For example, [2,5) then [4,6) sets at to 5, and 4 < 5 rejects it.
    std::sort(edits.begin(), edits.end(),
              [](const TextEdit& a, const TextEdit& b) { return a.begin < b.begin; });
    std::size_t grows = 0;
    for (const TextEdit& e : edits) grows += e.replacement.size();
    std::string out;
    out.reserve(bytes.size() + grows);
    std::size_t at = 0;
    for (const TextEdit& e : edits) {
        if (e.begin < at || e.end < e.begin || e.end > bytes.size()) return std::nullopt;
        out.append(bytes.substr(at, e.begin - at));
        out += e.replacement;
        at = e.end;
    }
    out.append(bytes.substr(at));
    return out;
}

TextEdit SetContent(const ElementSpan& span, const char* name, std::string_view text) {
    if (span.emptyTag()) {
        // Replaces the closing "/>" with ">text</x>", so "<score/>" given "3" becomes
        // "<score>3</score>".
        return {span.end - 2, span.end, ">" + EscapeXmlText(text) + "</" + name + ">"};
    }
    return {span.contentBegin, span.contentEnd, EscapeXmlText(text)};
}

void FeedEditor::setText(pugi::xml_node element, const std::string& text) {
    // Compares the joined, unescaped current text, so an unchanged value adds no edit.
    if (ElementText(element) == text) return;
    if (const auto span = find(element)) m_edits.push_back(SetContent(*span, element.name(), text));
}

void FeedEditor::insertAfter(pugi::xml_node sibling, const char* name, const std::string& text) {
    const auto span = find(sibling);
    if (!span) return;
    // The sibling's leading newline and indent are copied before the new element. After "\n
    // <time>..</time>" it inserts "\n    <note>..</note>" at the sibling's end.
    const std::size_t blanks = blanksBefore(m_bytes, span->begin);
    m_edits.push_back({span->end, span->end,
                       std::string(m_bytes.substr(blanks, span->begin - blanks)) + "<" + name +
                           ">" + EscapeXmlText(text) + "</" + name + ">"});
}

void FeedEditor::remove(pugi::xml_node element) {
    if (const auto span = find(element)) {
        // Starts at those leading blanks, so an element insertAfter added goes with its line.
        m_edits.push_back({blanksBefore(m_bytes, span->begin), span->end, {}});
    }
}

void FeedEditor::replace(pugi::xml_node element, std::string bytes) {
    const auto span = find(element);
    if (!span) return;
    // Identical bytes add no edit.
    if (m_bytes.substr(span->begin, span->end - span->begin) == bytes) return;
    m_edits.push_back({span->begin, span->end, std::move(bytes)});
}

std::optional<ElementSpan> FeedEditor::find(pugi::xml_node element) {
    auto span = FindElementSpan(m_bytes, element);
    // Failure sticks: result gives no value afterwards, whatever later finds return.
    if (!span) m_failed = true;
    return span;
}

std::optional<std::string> FeedEditor::result() const {
    if (m_failed) return std::nullopt;
    return ApplyEdits(m_bytes, m_edits);
}

}  // namespace calvora
