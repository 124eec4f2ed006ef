#pragma once

#include <QImage>
#include <QString>

#include "core/expected.h"
#include "platform/programfiles.h"

namespace calvora {

// A picture read for display, or why there is none: CannotRead, `where` the file's path and the
// description the decoder's reason.
using Picture = Expected<QImage, FileOutcome>;

// Decodes the picture at `path`, a file or one of the program's resources (":/CUSTOM/101@2x").
// An opaque picture decoded to four bytes a pixel is kept in three: the same colours in three
// quarters of the memory.
Picture ReadPicture(const QString& path);

}  // namespace calvora
