// A teams feed of any shape, read and composed into the standings page. Feed texts are escaped,
// so no team can add a row or a tag: the rows are exactly the header, the teams and two for
// each group section.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/pointspage.h"

namespace {

std::size_t count(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    calvora::FeedDocument doc;
    if (!doc.parse(std::string_view(reinterpret_cast<const char*>(data), size))) return 0;
    const auto teams = calvora::ReadTeams(doc);
    if (!teams) return 0;
    std::size_t sections = 0;
    std::string group;
    for (const calvora::TeamRecord& t : *teams) {
        if (t.group != group) ++sections;
        group = t.group;
    }
    const std::string page = calvora::BuildPointsPage(*teams);
    if (count(page, "<tr>") != 1 + teams->size() + 2 * sections) std::abort();
    if (count(page, "<") != count(page, ">")) std::abort();
    return 0;
}
