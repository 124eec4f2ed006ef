#include "feeddocument.h"

#include <algorithm>
#include <string>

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

std::string elementText(pugi::xml_node element) {
    const pugi::xml_node only = element.first_child();
    if (only && !only.next_sibling() && only.type() == pugi::node_pcdata) return only.value();
    std::string text;
    TextCollector collector(text);
    element.traverse(collector);
    return text;
}

}  // namespace

std::optional<std::string> FeedRecord::childText(const char* name) const {
    const pugi::xml_node child = m_node.child(name);
    if (!child) return std::nullopt;
    return elementText(child);
}

FeedFields::FeedFields(const FeedRecord& record, std::initializer_list<const char*> names) {
    const std::size_t count = std::min(names.size(), kMaxFields);
    const char* const* wanted = names.begin();
    unsigned found = 0;
    const unsigned all = (1u << count) - 1;
    for (pugi::xml_node child = record.m_node.first_child(); child && found != all;
         child = child.next_sibling()) {
        const char* name = child.name();  // "" for text nodes
        for (std::size_t i = 0; i < count; ++i) {
            if (!(found & (1u << i)) && sameName(name, wanted[i])) {
                m_children[i] = child;
                found |= 1u << i;
                break;
            }
        }
    }
}

std::optional<std::string> FeedFields::text(std::size_t field) const {
    if (!has(field)) return std::nullopt;
    return elementText(m_children[field]);
}

ParseResult FeedDocument::parse(std::string_view bytes) {
    m_loaded = false;
    // parse_default leaves DOCTYPE unparsed and expands only the predefined entities and
    // character references, so a hostile DOCTYPE can neither fetch nor blow up anything.
    const pugi::xml_parse_result result =
        m_doc.load_buffer(bytes.data(), bytes.size(), pugi::parse_default, pugi::encoding_auto);
    if (!result) {
        m_doc.reset();
        return {false, std::string(result.description()) + " at offset " +
                           std::to_string(static_cast<long long>(result.offset))};
    }
    int roots = 0;
    for (pugi::xml_node n = m_doc.first_child(); n; n = n.next_sibling()) {
        if (n.type() == pugi::node_element) ++roots;
        if (n.type() == pugi::node_pcdata || n.type() == pugi::node_cdata) {
            m_doc.reset();
            return {false, "text outside the document element"};
        }
    }
    if (roots != 1) {
        m_doc.reset();
        return {false, roots == 0 ? "no document element" : "more than one document element"};
    }
    m_loaded = true;
    return {true, {}};
}

std::vector<FeedRecord> FeedDocument::selectRecords(std::string_view list,
                                                    std::string_view record) const {
    std::vector<FeedRecord> records;
    if (!m_loaded) return records;
    // The XPath //list//record, as one walk in document order: a record counts when any of its
    // ancestors is a list, so nested lists select it once. An XPath engine costs several times
    // the parse of a whole feed here.
    RecordCollector collector(std::string(list), std::string(record), records);
    // traverse() is not const, but only reads; the walker keeps no node for writing.
    const_cast<pugi::xml_document&>(m_doc).traverse(collector);
    return records;
}

}  // namespace calvora
