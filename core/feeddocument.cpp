#include "core/feeddocument.h"

#include <algorithm>
#include <string>

#include "core/utf8.h"

namespace calvora {

namespace {

// Inline, since the board compares every child of every match against its field names.
bool sameName(const char* a, const char* b) {
    while (*a && *a == *b) {
        ++a;
        ++b;
    }
    return *a == *b;
}

// Every record below a list, as the XPath //list//record selects them: in document order, and
// once even under nested lists. pugixml's traversal is iterative, so deep nesting is safe.
class RecordCollector : public pugi::xml_tree_walker {
  public:
    RecordCollector(std::string list, std::string record, std::vector<FeedRecord>& out)
        : m_list(std::move(list)), m_record(std::move(record)), m_out(out) {}

    bool for_each(pugi::xml_node& node) override {
        const int d = depth();
        // Visiting a node at depth d means every list at depth d or deeper has been left.
        while (!m_listDepths.empty() && m_listDepths.back() >= d) m_listDepths.pop_back();
        const char* name = node.name();
        if (!m_listDepths.empty() && sameName(name, m_record.c_str())) m_out.emplace_back(node);
        if (sameName(name, m_list.c_str())) m_listDepths.push_back(d);
        return true;
    }

  private:
    std::string m_list, m_record;
    std::vector<FeedRecord>& m_out;
    std::vector<int> m_listDepths;
};

// The character data of an element and all its descendants, joined in document order; iterative
// like the selection, so deep nesting is safe.
class TextCollector : public pugi::xml_tree_walker {
  public:
    explicit TextCollector(std::string& out) : m_out(out) {}
    bool for_each(pugi::xml_node& node) override {
        if (node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata)
            m_out += node.value();
        return true;
    }

  private:
    std::string& m_out;
};

}  // namespace

std::string ElementText(pugi::xml_node element) {
    const pugi::xml_node only = element.first_child();
    if (only && !only.next_sibling() && only.type() == pugi::node_pcdata) return only.value();
    std::string text;
    TextCollector collector(text);
    element.traverse(collector);
    return text;
}

std::optional<std::string> FeedRecord::childText(const char* name) const {
    pugi::xml_node child;
    findChildren(&name, 1, &child);
    if (!child) return std::nullopt;
    return ElementText(child);
}

void FeedRecord::findChildren(const char* const* names, std::size_t count,
                              pugi::xml_node* found) const {
    std::fill(found, found + count, pugi::xml_node());
    std::size_t left = count;
    for (pugi::xml_node child = m_node.first_child(); child && left > 0;
         child = child.next_sibling()) {
        const char* name = child.name();  // "" for text, which no element name equals
        for (std::size_t i = 0; i < count; ++i) {
            // A record with two children of one name is read by the first.
            if (!found[i] && sameName(name, names[i])) {
                found[i] = child;
                --left;
                break;
            }
        }
    }
}

std::string DeclaredEncoding(std::string_view bytes) {
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
    if (bytes.substr(0, 6) != "<?xml " && bytes.substr(0, 6) != "<?xml\t" &&
        bytes.substr(0, 6) != "<?xml\n" && bytes.substr(0, 6) != "<?xml\r") {
        return {};
    }
    const std::size_t end = bytes.find("?>");
    if (end == std::string_view::npos) return {};
    const std::string_view declaration = bytes.substr(0, end);
    // The attribute's name, then blanks, "=", blanks and a quoted value.
    for (std::size_t at = declaration.find("encoding"); at != std::string_view::npos;
         at = declaration.find("encoding", at + 1)) {
        const char before = declaration[at - 1];
        if (before != ' ' && before != '\t' && before != '\n' && before != '\r') continue;
        std::size_t i = at + 8;
        const auto skipBlanks = [&] {
            while (i < declaration.size() && (declaration[i] == ' ' || declaration[i] == '\t' ||
                                              declaration[i] == '\n' || declaration[i] == '\r'))
                ++i;
        };
        skipBlanks();
        if (i >= declaration.size() || declaration[i] != '=') continue;
        ++i;
        skipBlanks();
        if (i >= declaration.size() || (declaration[i] != '"' && declaration[i] != '\'')) return {};
        const char quote = declaration[i];
        const std::size_t close = declaration.find(quote, i + 1);
        if (close == std::string_view::npos) return {};
        return std::string(declaration.substr(i + 1, close - i - 1));
    }
    return {};
}

bool ParserReadsEncoding(std::string_view name) {
    std::string lower(name);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    // pugixml reads these by the declaration or by the bytes themselves.
    for (const char* known : {"utf-8", "utf8", "us-ascii", "ascii", "iso-8859-1", "latin1",
                              "utf-16", "utf-16le", "utf-16be", "utf-32", "utf-32le", "utf-32be"}) {
        if (lower == known) return true;
    }
    return false;
}

std::string LineAndColumn(std::string_view text, std::ptrdiff_t offset) {
    const std::size_t end =
        std::min(text.size(), static_cast<std::size_t>(std::max<std::ptrdiff_t>(offset, 0)));
    std::size_t line = 1, column = 1;
    for (std::size_t i = 0; i < end; ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

ParseOutcome FeedDocument::parse(std::string_view bytes) {
    m_loaded = false;
    // parse_default leaves DOCTYPE unparsed and expands only the predefined entities and
    // character references, so a hostile DOCTYPE can neither fetch nor blow up anything.
    const pugi::xml_parse_result result =
        m_doc.load_buffer(bytes.data(), bytes.size(), pugi::parse_default, pugi::encoding_auto);
    if (!result) {
        m_doc.reset();
        return ParseOutcome::failure(ParseStatus::NotWellFormed,
                                     LineAndColumn(bytes, result.offset), result.description());
    }
    // The parser takes UTF-8 bytes as they come; a feed that is not UTF-8 where it says (or
    // leaves it to mean) UTF-8 is not well-formed, and would otherwise show replacement
    // characters in silence.
    if (result.encoding == pugi::encoding_utf8) {
        if (const std::size_t bad = FirstInvalidUtf8(bytes); bad != std::string_view::npos) {
            m_doc.reset();
            return ParseOutcome::failure(ParseStatus::NotWellFormed, LineAndColumn(bytes, bad),
                                         "Invalid UTF-8 byte sequence");
        }
    }
    int roots = 0;
    for (pugi::xml_node n = m_doc.first_child(); n; n = n.next_sibling()) {
        if (n.type() == pugi::node_element) ++roots;
        if (n.type() == pugi::node_pcdata || n.type() == pugi::node_cdata) {
            m_doc.reset();
            return ParseOutcome::failure(ParseStatus::TextOutsideDocumentElement, {},
                                         "text outside the document element");
        }
    }
    if (roots != 1) {
        m_doc.reset();
        return roots == 0 ? ParseOutcome::failure(ParseStatus::NoDocumentElement, {},
                                                  "no document element")
                          : ParseOutcome::failure(ParseStatus::SeveralDocumentElements, {},
                                                  "more than one document element");
    }
    m_loaded = true;
    return {};
}

std::vector<FeedRecord> FeedDocument::selectRecords(std::string_view list,
                                                    std::string_view record) const {
    std::vector<FeedRecord> records;
    if (!m_loaded) return records;
    // The XPath //list//record, as one walk in document order: a record counts when any of its
    // ancestors is a list, so nested lists select it once. An XPath engine here would cost more
    // than the parse of the whole feed.
    RecordCollector collector(std::string(list), std::string(record), records);
    // traverse() is not const, but only reads; the walker keeps no node for writing.
    const_cast<pugi::xml_document&>(m_doc).traverse(collector);
    return records;
}

bool FeedDocument::hasList(std::string_view list) const {
    if (!m_loaded) return false;
    const std::string name(list);
    return m_doc.find_node([&name](pugi::xml_node node) {
        return node.type() == pugi::node_element && sameName(node.name(), name.c_str());
    }) != nullptr;
}

std::string FeedDocument::documentElementName() const {
    return m_loaded ? std::string(m_doc.document_element().name()) : std::string();
}

}  // namespace calvora
