#pragma once

#include <QImage>
#include <QString>

#include "core/expected.h"
#include "platform/programfiles.h"

namespace calvora {

// A picture read for display, or why there is none: CannotRead, `where` the file's path and the
// description the decoder's reason.
using Picture = Expected<QImage, FileOutcome>;

// Reads the picture file at `path` for display. An opaque picture decoded to four bytes a pixel
// is kept in three: the same colours in three quarters of the memory.
//
// When `cacheFile` is not empty the decoded pixels are kept there, with a digest of the file's
// bytes, and a later read of the same bytes takes them from there instead of decoding again. A
// cache that is missing, damaged, unwritable or made from other bytes only means decoding; it is
// written atomically, so it is whole or absent.
Picture ReadPicture(const QString& path, const QString& cacheFile);

// The same for a picture's bytes already in memory (a resource), cached the same way; `where`
// names them in a failure.
Picture ReadPictureBytes(QByteArray bytes, const QString& where, const QString& cacheFile);

}  // namespace calvora
