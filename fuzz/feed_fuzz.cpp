// Feed bytes as a hostile server would send them: parsed, then read by every consumer.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "core/boardfill.h"
#include "core/details.h"
#include "core/pointspage.h"

namespace {

// Refuses a write outside the board, which the filling must never attempt.
struct CheckedBoard : calvora::BoardSink {
    // Aborts on a slot outside 0 to kSlotCount - 1, so any write past the board stops the run.
    static void check(int slot) {
        if (slot < 0 || slot >= calvora::kSlotCount) std::abort();
    }
    void setDateCell(int slot, const std::string&) override { check(slot); }
    void setTimeCell(int slot, const std::string&) override { check(slot); }
    void setScores(int slot, const std::string&, const std::string&) override { check(slot); }
};

}  // namespace

// Input that does not parse is skipped. Anything that parses goes through the board filling, the
// details of every slot and the points page.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    calvora::FeedDocument doc;
    if (!doc.parse(std::string_view(reinterpret_cast<const char*>(data), size))) return 0;
    CheckedBoard board;
    calvora::MatchTable nodes;
    // The offset depends on the parity of the instant, so conversion meets both a positive and a
    // negative offset.
    const calvora::KickoffOffsets offsets("-5.30", [](std::int64_t instant) {
        return instant % 2 ? std::string("4.0") : std::string("-14.0");
    });
    const calvora::FillOutcome filled = calvora::FillBoard(doc, offsets, board, nodes);
    // A fill must be ok exactly when it names no place.
    if (filled.ok() != filled.where.empty()) std::abort();
    // Runs one slot past each end of the board; details for those slots must still end with CRLF.
    for (int slot = -1; slot <= calvora::kSlotCount; ++slot) {
        const calvora::DetailsText details = calvora::ComposeMatchDetails(nodes, slot, offsets);
        if (details.text.size() < 2 || details.text.compare(details.text.size() - 2, 2, "\r\n") != 0) {
            std::abort();
        }
    }
    if (const auto teams = calvora::ReadTeams(doc)) (void)calvora::BuildPointsPage(*teams);
    return 0;
}
