#pragma once

#include <QString>

#include "platform/artworkorigin.h"
#include "platform/picture.h"

namespace calvora {

// The picture the board shows: the one read from the artwork file at `path`, or, on a screen
// with more than one device pixel to a board pixel while that file is still the program's own,
// the program's drawing of the board at twice the pixels (resource `resourceId`@2x, device pixel
// ratio 2)). A user's picture is shown as it is at any
// scale. Fails only as ReadPicture does for the file.
Picture ReadBoardPicture(const QString& path, ArtworkOrigin& origin, int resourceId,
                         qreal devicePixelRatio);

}  // namespace calvora
