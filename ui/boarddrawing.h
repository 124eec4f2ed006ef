#pragma once

#include <QImage>

#include "core/boardprint.h"

namespace calvora {

// The board's artwork with the texts of `print`, at `scale` device pixels to a board pixel: the
// painter keeps board coordinates and point sizes, so the 2x picture is the same drawing made
// with twice the pixels, not an enlargement. The artwork tool writes it; the main window copies
// from it the places whose printing the feed changes, so both show the same pixels there.
QImage DrawBoard(const BoardPrint& print, int scale);

// The program icon, drawn on a 64-unit square scaled to the size, so every size is drawn, not
// resampled; 24-bit colour.
QImage DrawIcon(int size);

}  // namespace calvora
