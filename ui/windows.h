#pragma once

#include <QColor>
#include <QFont>
#include <QPoint>
#include <QRect>
#include <QSize>

#include "core/boardstyle.h"

class QKeyEvent;
class QWidget;

namespace calvora {

// Where a window of the given outer size stands centred on a screen: halves of a pixel are
// rounded down, and nothing keeps the window on the screen.
QPoint CentredTopLeft(const QRect& screen, const QSize& outer);

// Centres the window's outer rectangle on the primary screen now, and once more right after it
// is first shown, when the window manager has added its frame. With an outer size, the client
// area is first fitted so that frame and client together measure exactly that.
void CentreOnPrimaryScreen(QWidget* window, QSize outerSize = {});

inline QColor ToQColor(Rgb c) {
    return QColor(c.red, c.green, c.blue);
}

QFont ToQFont(const FontSpec& font);

// Fills the window's background with the colour, as each window's load steps do.
void SetBackground(QWidget* window, const QColor& colour);

// The three windows' frame and icon: a small caption with a close box only, no taskbar entry.
// Each one keeps the program running while it is open.
void MakeToolWindow(QWidget* window);

// Esc or Ctrl+W: what closes the details and points table windows.
bool ClosesToolWindow(const QKeyEvent* event);

}  // namespace calvora
