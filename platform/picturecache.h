#pragma once

#include <QImage>
#include <QString>

namespace calvora {

struct Picture {
    QImage image;   // null when the file could not be read or decoded
    QString error;  // the decoder's reason, when it is null
};

// Reads the picture file at `path` for display. An opaque picture decoded to four bytes a pixel
// is kept in three: the same colours in three quarters of the memory.
//
// When `cacheFile` is not empty the decoded pixels are kept there, with a digest of the file's
// bytes, and a later read of the same bytes takes them from there instead of decoding again. A
// cache that is missing, damaged, unwritable or made from other bytes only means decoding; it is
// written atomically, so it is whole or absent.
Picture ReadPicture(const QString& path, const QString& cacheFile);

}  // namespace calvora
