#pragma once

#include <QPixmap>
#include <optional>
#include <string>

#include "core/boardfill.h"
#include "core/boardprint.h"
#include "platform/artworkorigin.h"

namespace calvora {

// The program's own artwork prints the demo tournament: its teams, its year and days, and the
// bracket's placeholders. Where the feed says otherwise, the board shows what the artwork tool
// draws for the feed, in those places only; a placeholder in the feed leaves the picture's own.
class PrintedBoard {
  public:
    // The picture as read, and where it came from. Nothing is printed over anyone else's.
    void setArtwork(QPixmap artwork, ArtworkOrigin origin);

    // The picture to show for the filed matches; none while the one on show is still right.
    std::optional<QPixmap> update(const MatchTable& matches);

    // The team text printed over the slot's first or second name; empty where the picture's
    // own shows.
    std::string printed(int slot, int side) const;

  private:
    QPixmap m_artwork;
    ArtworkOrigin m_origin;
    BoardPrint m_shown;
};

}  // namespace calvora
