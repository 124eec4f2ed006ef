#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/feeddocument.h"
#include "core/kickoffoffsets.h"
#include "core/outcome.h"
#include "core/records.h"

namespace calvora {

inline constexpr int kSlotCount = 64;

// What the filling writes to; the main window plugs its labels in behind it.
class BoardSink {
  public:
    virtual ~BoardSink() = default;
    virtual void setDateCell(int slot, const std::string& text) = 0;
    virtual void setTimeCell(int slot, const std::string& text) = 0;
    // Enables both score boxes of the slot, then sets their captions.
    virtual void setScores(int slot, const std::string& first, const std::string& second) = 0;
};

// The fields of each filed match by match number, entries 1 to n; empty until a feed has loaded.
// Values, so that they outlive the feed document they were read from.
class MatchTable {
  public:
    void reset(std::size_t count) { m_entries.assign(count, std::nullopt); }
    std::size_t size() const { return m_entries.size(); }
    bool has(long long number) const {
        return number >= 1 && static_cast<std::size_t>(number) <= m_entries.size() &&
               m_entries[number - 1].has_value();
    }
    // The match filed under `number`; null when there is none.
    const MatchFields* at(long long number) const {
        return has(number) ? &*m_entries[number - 1] : nullptr;
    }
    void store(std::size_t number, MatchFields fields) {
        m_entries[number - 1] = std::move(fields);
    }

  private:
    std::vector<std::optional<MatchFields>> m_entries;
};

// Why a filling stopped before the end of the feed.
enum class FillStop {
    Ok,              // every match element was handled
    NumberNotWhole,  // a number that is not decimal digits
    NumberOutOfRange,
    NoSlot,        // a number above 64: the board has no slot for it
    MissingChild,  // a child the board reads is missing; the description names it
    DateNotConvertible,
    TimeNotConvertible,
};

// Where and why the filling ended; `where` names the match element by its position in the feed
// and, once read, its number.
struct FillOutcome : Outcome<FillStop> {
    int matchesFilled = 0;  // match elements handled completely
};

// Files the fields of every match element of a loaded matches feed under its number (a missing
// field stays empty) and writes the board cells. The first failing step ends the filling;
// everything written before it stays.
[[nodiscard]] FillOutcome FillBoard(const FeedDocument& matchDoc, const KickoffOffsets& offsets,
                                    BoardSink& board, MatchTable& matchNodes);

}  // namespace calvora
