#include "ui/main/boardpicture.h"

#include <QSize>
#include <optional>

#include "core/boardlayout.h"

namespace calvora {

namespace {

constexpr int kSharpRatio = 2;

// The program's 2x drawing, or none when it is missing or not what the board's slots fit.
std::optional<QImage> SharpArtwork(int resourceId) {
    Picture picture = ReadPicture(QStringLiteral(":/CUSTOM/%1@2x").arg(resourceId));
    if (!picture || picture->size() != QSize(kBoardWidth, kBoardHeight) * kSharpRatio) {
        return std::nullopt;
    }
    QImage image = std::move(picture).value();
    image.setDevicePixelRatio(kSharpRatio);
    return image;
}

}  // namespace

Picture ReadBoardPicture(const QString& path, ArtworkOrigin& origin, int resourceId,
                         qreal devicePixelRatio) {
    // Any ratio above 1: at 1.25 and 1.5 too, the 2x picture drawn down to the screen's pixels
    // came out sharper than the 1x picture drawn up. At 1 the origin is not even asked, so a
    // plain start reads nothing more than before.
    if (devicePixelRatio > 1 && origin.isProgramsOwn()) {
        if (std::optional<QImage> sharp = SharpArtwork(resourceId)) return *sharp;
    }
    return ReadPicture(path);
}

}  // namespace calvora
