// The details text from any nine fields and any derived date and time.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/details.h"

// Splits the input at each zero byte. The resize pads the pieces with empty texts, or drops extra
// ones, to make eleven. Nine fill the match fields and the last two fill date and time, where an
// empty text means none.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> texts(1);
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == 0) {
            texts.emplace_back();
        } else {
            texts.back() += static_cast<char>(data[i]);
        }
    }
    texts.resize(11);
    calvora::MatchFields f{texts[0], texts[1], texts[2], texts[3], texts[4],
                           texts[5], texts[6], texts[7], texts[8]};
    const std::optional<std::string> date =
        texts[9].empty() ? std::nullopt : std::optional<std::string>(texts[9]);
    const std::optional<std::string> time =
        texts[10].empty() ? std::nullopt : std::optional<std::string>(texts[10]);
    const calvora::DetailsText d = calvora::BuildDetailsText(f, date, time);
    // The caption must be "Match Number : " and the number. The text must begin with the caption
    // and CRLF, and must end with CRLF.
    if (d.caption != "Match Number : " + f.number) std::abort();
    if (d.text.rfind(d.caption + "\r\n", 0) != 0) std::abort();
    if (d.text.size() < 2 || d.text.compare(d.text.size() - 2, 2, "\r\n") != 0) std::abort();
    return 0;
}
