#include "ui/main/boardpicture.h"

#include <QFileInfo>
#include <QSize>
#include <optional>

#include "core/boardlayout.h"
#include "platform/programfiles.h"

namespace calvora {

namespace {

constexpr int kSharpRatio = 2;

// "artwork.pixels" gives "artwork@2x.pixels": one cache for each picture, so that a user who
// moves between a scaled and an unscaled screen does not decode at every start.
QString SharpCacheFile(const QString& cacheFile) {
    if (cacheFile.isEmpty()) return {};
    const QFileInfo info(cacheFile);
    const QString suffix = info.suffix().isEmpty() ? QString() : "." + info.suffix();
    return info.path() + "/" + info.completeBaseName() + "@2x" + suffix;
}

// The program's 2x drawing, or none when it is missing or not what the board's slots fit.
std::optional<QImage> SharpArtwork(int resourceId, const QString& cacheFile) {
    const QString name = QString::number(resourceId) + "@2x";
    std::optional<QByteArray> bytes = ResourceBytes(QStringLiteral("CUSTOM"), name);
    if (!bytes) return std::nullopt;
    Picture picture =
        ReadPictureBytes(std::move(*bytes), ":/CUSTOM/" + name, SharpCacheFile(cacheFile));
    if (!picture || picture->size() != QSize(kBoardWidth, kBoardHeight) * kSharpRatio) {
        return std::nullopt;
    }
    QImage image = std::move(picture).value();
    image.setDevicePixelRatio(kSharpRatio);
    return image;
}

}  // namespace

Picture ReadBoardPicture(const QString& path, ArtworkOrigin& origin, int resourceId,
                         qreal devicePixelRatio, const QString& cacheFile) {
    // Any ratio above 1: at 1.25 and 1.5 too, the 2x picture drawn down to the screen's pixels
    // came out sharper than the 1x picture drawn up. At 1 the origin is not even asked, so a
    // plain start reads nothing more than before.
    if (devicePixelRatio > 1 && origin.isProgramsOwn()) {
        if (std::optional<QImage> sharp = SharpArtwork(resourceId, cacheFile)) return *sharp;
    }
    return ReadPicture(path, cacheFile);
}

}  // namespace calvora
