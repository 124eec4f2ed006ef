#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <pugixml.hpp>
#include <sstream>
#include <string>

namespace calvora {

namespace feededit_detail {

// Applies edit to the first <match> element, at any depth, whose <number> reads matchNumber.
// Whitespace and comments inside the root element are parsed as nodes, so printing it raw gives
// back the bytes around the edit as they were.
template <typename Edit>
std::string editMatch(const std::string& feed, int matchNumber, Edit edit) {
    pugi::xml_document doc;
    const pugi::xml_parse_result parsed =
        doc.load_string(feed.c_str(), pugi::parse_full | pugi::parse_ws_pcdata);
    if (!parsed) {
        ADD_FAILURE() << "the feed to edit does not parse: " << parsed.description();
        return feed;
    }
    const std::string number = std::to_string(matchNumber);
    pugi::xml_node match = doc.find_node([&](pugi::xml_node node) {
        return std::string(node.name()) == "match" &&
               node.child("number").text().as_string() == number;
    });
    if (!match) {
        ADD_FAILURE() << "the feed has no match " << matchNumber;
        return feed;
    }
    // Whitespace outside the root element is no node, so the bytes before the root element
    // and the trailing whitespace come from the feed itself.
    const pugi::xml_node root = doc.document_element();
    const std::ptrdiff_t nameAt = root.offset_debug();
    if (nameAt < 1 || feed[nameAt - 1] != '<') {
        ADD_FAILURE() << "the root element of the feed to edit is not where it was parsed";
        return feed;
    }
    edit(match);
    std::ostringstream out;
    out << feed.substr(0, nameAt - 1);
    for (pugi::xml_node node = root; node; node = node.next_sibling()) {
        node.print(out, "", pugi::format_raw | pugi::format_no_empty_element_tags);
    }
    out << feed.substr(feed.find_last_not_of(" \t\r\n") + 1);
    return out.str();
}

}  // namespace feededit_detail

// The feed with the <field> of match matchNumber set to newText (added at the end of the match
// when it has none), or removed when newText is nullopt; the rest keeps its bytes. A feed that
// does not parse or lacks the match or the field to remove fails the test.
inline std::string WithMatchField(const std::string& feed, int matchNumber, const char* field,
                                  const std::optional<std::string>& newText) {
    return feededit_detail::editMatch(feed, matchNumber, [&](pugi::xml_node match) {
        pugi::xml_node child = match.child(field);
        if (!newText) {
            if (!child) ADD_FAILURE() << "match " << matchNumber << " has no <" << field << ">";
            match.remove_child(child);
            return;
        }
        if (!child) child = match.append_child(field);
        child.text().set(newText->c_str());
    });
}

// The feed without the <match> element of match matchNumber.
inline std::string WithoutMatch(const std::string& feed, int matchNumber) {
    return feededit_detail::editMatch(
        feed, matchNumber, [](pugi::xml_node match) { match.parent().remove_child(match); });
}

}  // namespace calvora
