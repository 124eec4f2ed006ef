#include "ui/main/bracketnames.h"

#include <QImage>
#include <QPainter>
#include <algorithm>

#include "core/boardlayout.h"
#include "core/matchrules.h"
#include "core/teamname.h"
#include "ui/windows.h"

namespace calvora {

namespace {

// The design's 96 dots per inch, whatever the screen: the artwork's text sizes are in points.
constexpr int kDesignDotsPerMeter = 3780;

// The name on the board's own ground, drawn by itself as the artwork tool draws it on its
// picture: same font, ink, alignment, clipping and device pixels to a board pixel, so the same
// pixels.
QImage NameTile(const Rect& place, Qt::Alignment alignment, const FontSpec& font,
                const QString& name, qreal ratio) {
    QImage tile(QSize(place.width, place.height) * ratio, QImage::Format_RGB32);
    tile.setDevicePixelRatio(ratio);
    tile.setDotsPerMeterX(kDesignDotsPerMeter);
    tile.setDotsPerMeterY(kDesignDotsPerMeter);
    tile.fill(ToQColor(kBoardBackground));
    QPainter p(&tile);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setPen(ToQColor(kBarText));
    p.setFont(ToQFont(font));
    p.drawText(QRect(0, 0, place.width, place.height), alignment | Qt::AlignVCenter, name);
    return tile;
}

}  // namespace

void BracketNames::setArtwork(QPixmap artwork, ArtworkOrigin origin) {
    m_artwork = std::move(artwork);
    m_origin = std::move(origin);
    m_printed.fill({});
}

std::optional<QPixmap> BracketNames::update(const MatchTable& matches) {
    std::array<std::string, 2 * kSlots> wanted;
    for (int i = 0; i < kSlots; ++i) {
        const MatchFields* match = matches.at(kFirstSlot + i + 1);
        if (!match) continue;
        for (int side = 0; side < 2; ++side) {
            const std::string& team = side == 0 ? match->team1 : match->team2;
            if (!team.empty() && !IsPlaceholderTeam(team)) wanted[2 * i + side] = team;
        }
    }
    if (wanted == m_printed || m_artwork.isNull()) return std::nullopt;
    const bool namesAny =
        std::any_of(wanted.begin(), wanted.end(), [](const std::string& t) { return !t.empty(); });
    // Settled only now, when a name is due: a plain start never reads the resource again.
    if (namesAny && !m_origin.isProgramsOwn()) return std::nullopt;
    m_printed = std::move(wanted);
    if (!namesAny) return m_artwork;

    QPixmap picture = m_artwork;
    QPainter p(&picture);
    for (int i = 0; i < kSlots; ++i) {
        const int slot = kFirstSlot + i;
        const TeamNamePlaces places = TeamNameLayout(slot);
        const auto printed = PrintedTeamNames(slot, m_printed[2 * i], m_printed[2 * i + 1]);
        for (int side = 0; side < 2; ++side) {
            if (m_printed[2 * i + side].empty()) continue;
            const Rect& place = side == 0 ? places.first : places.second;
            p.drawImage(
                place.x, place.y,
                NameTile(place, side == 0 ? Qt::AlignRight : Qt::AlignLeft, TeamNameFont(slot),
                         QString::fromStdString(side == 0 ? printed.first : printed.second),
                         picture.devicePixelRatio()));
        }
    }
    return picture;
}

}  // namespace calvora
