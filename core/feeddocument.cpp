#include "feeddocument.h"

#include <string>

namespace calvora {

namespace {

bool isValidName(std::string_view name) {
    if (name.empty()) return false;
    for (char c : name) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                        c == '_' || c == '-' || c == '.';
        if (!ok) return false;
    }
    return true;
}

void appendText(pugi::xml_node node, std::string& out) {
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
        switch (child.type()) {
            case pugi::node_pcdata:
            case pugi::node_cdata:
                out += child.value();
                break;
            case pugi::node_element:
                appendText(child, out);
                break;
            default:
                break;
        }
    }
}

}  // namespace

std::optional<std::string> FeedRecord::childText(std::string_view name) const {
    if (!m_node) return std::nullopt;
    const pugi::xml_node child = m_node.child(std::string(name).c_str());
    if (!child) return std::nullopt;
    std::string text;
    appendText(child, text);
    return text;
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
    if (!m_loaded || !isValidName(list) || !isValidName(record)) return records;
    const std::string query = "//" + std::string(list) + "//" + std::string(record);
    const pugi::xpath_node_set nodes = m_doc.select_nodes(query.c_str());
    records.reserve(nodes.size());
    // A node set from a path expression comes back sorted in document order without duplicates.
    for (const pugi::xpath_node& n : nodes) records.emplace_back(n.node());
    return records;
}

}  // namespace calvora
