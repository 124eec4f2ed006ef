#pragma once

#include <QPixmap>
#include <array>
#include <optional>
#include <string>

#include "core/boardfill.h"
#include "platform/artworkorigin.h"

namespace calvora {

// The knock-out slots of the program's own artwork print placeholders ("1A - 2B", "W49 - W50").
// Once the feed names a slot's team, its name is printed in the placeholder's place, as the
// artwork tool prints it; a placeholder in the feed leaves the picture's own.
class BracketNames {
  public:
    static constexpr int kFirstSlot = 48;  // match 49, the first of the round of 16
    static constexpr int kSlots = kSlotCount - kFirstSlot;

    // The picture as read, and where it came from. Nothing is printed over anyone else's.
    void setArtwork(QPixmap artwork, ArtworkOrigin origin);

    // The picture to show for the filed matches; none while the one on show is still right.
    std::optional<QPixmap> update(const MatchTable& matches);

    // The team text printed over the slot's first or second placeholder; empty where the
    // placeholder shows.
    const std::string& printed(int slot, int side) const {
        return m_printed.at(2 * (slot - kFirstSlot) + side);
    }

  private:
    QPixmap m_artwork;
    ArtworkOrigin m_origin;
    std::array<std::string, 2 * kSlots> m_printed;
};

}  // namespace calvora
