/*
 * Decodes a picture file or resource; a failed read becomes a CannotRead outcome carrying the
 * reader's own reason.
 */
#include "platform/picture.h"

#include <QImageReader>

namespace calvora {

Picture ReadPicture(const QString& path) {
    QImageReader reader(path);
    // Orientation tags in the file are not applied: the pixels come as stored.
    reader.setAutoTransform(false);
    QImage image = reader.read();
    if (image.isNull()) {
        return makeUnexpected(FileOutcome::failure(FileFailure::CannotRead, path.toStdString(),
                                                   reader.errorString().toStdString()));
    }
    if (image.format() == QImage::Format_RGB32) image.convertTo(QImage::Format_RGB888);
    return image;
}

}  // namespace calvora
