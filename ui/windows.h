#pragma once

#include <QColor>
#include <QFont>
#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

namespace calvora {

// Where a window of the given outer size stands centred on a screen: halves of a pixel are
// rounded down, and nothing keeps the window on the screen.
QPoint CentredTopLeft(const QRect& screen, const QSize& outer);

// Centres the window's outer rectangle on the primary screen now, and once more right after it
// is first shown, when the window manager has added its frame.
void CentreOnPrimaryScreen(QWidget* window);

// The background of the details and points table windows, and of the points page.
inline const QColor kWindowBackground(233, 255, 154);

QFont LabelFont(const char* family, qreal points, bool bold);

// Fills the window's background with the colour, as each window's load steps do.
void SetBackground(QWidget* window, const QColor& colour);

// The three windows' frame: a small caption with a close box only, no taskbar entry. Each one
// keeps the program running while it is open.
void MakeToolWindow(QWidget* window);

}  // namespace calvora
