#include "ui/main/printedboard.h"

#include <QPainter>
#include <cmath>

#include "ui/boarddrawing.h"

namespace calvora {

void PrintedBoard::setArtwork(QPixmap artwork, ArtworkOrigin origin) {
    m_artwork = std::move(artwork);
    m_origin = std::move(origin);
    m_shown = ProgramArtworkPrint();
}

std::optional<QPixmap> PrintedBoard::update(const MatchTable& matches) {
    if (m_artwork.isNull()) return std::nullopt;
    const BoardPrint& own = ProgramArtworkPrint();
    BoardPrint wanted = PrintBoard(matches, own, Placeholders::FromPicture);
    if (ChangedPlaces(m_shown, wanted).empty()) return std::nullopt;
    const std::vector<Rect> places = ChangedPlaces(own, wanted);
    // Settled only now, when something is due: a plain start never reads the resource again.
    if (!places.empty() && !m_origin.isProgramsOwn()) return std::nullopt;
    m_shown = std::move(wanted);
    if (places.empty()) return m_artwork;

    // Copied from the whole drawing, not drawn alone: a place may share pixels with its
    // surroundings (the subtitle with the rule under it).
    const int scale = std::max(1, static_cast<int>(std::lround(m_artwork.devicePixelRatio())));
    const QImage drawing = DrawBoard(m_shown, scale);
    QPixmap picture = m_artwork;
    QPainter p(&picture);
    for (const Rect& r : places) {
        p.drawImage(QRect(r.x, r.y, r.width, r.height), drawing,
                    QRect(r.x * scale, r.y * scale, r.width * scale, r.height * scale));
    }
    return picture;
}

std::string PrintedBoard::printed(int slot, int side) const {
    const SlotPrint &shown = m_shown.rows.at(slot), &own = ProgramArtworkPrint().rows.at(slot);
    const bool differs = side == 0 ? shown.team1 != own.team1 : shown.team2 != own.team2;
    return differs ? (side == 0 ? shown.feed1 : shown.feed2) : std::string();
}

}  // namespace calvora
