#pragma once

#include <QColor>
#include <QFont>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <functional>

#include "core/boardstyle.h"

class QKeyEvent;
class QWidget;

namespace calvora {

// Where a window of the given outer size stands centred in a work area (the screen less its
// panels): halves of a pixel are rounded down. A window larger than the work area starts at its
// top or left edge, so that the title bar can always be reached.
QPoint CentredTopLeft(const QRect& workArea, const QSize& outer);

// The room kept for a panel where the desktop does not say where its panels are: as high as the
// usual panels (weston's and GNOME's 32 pixels, xfce's 28), and no higher, so that the whole
// board with Qt's own Wayland frame still fits on a screen 800 pixels high.
inline constexpr int kUnpublishedPanel = 40;

// What a window manager's frame adds to a window where it frames windows without saying how
// much: a title bar and thin borders, as weston's for Xwayland draws them.
inline const QSize kUnpublishedFrame(10, 32);

// The primary screen's work area, the screen less its panels; empty without a screen. On Wayland
// and under a window manager that publishes no work area, the screen less kUnpublishedPanel at
// the top.
QRect WorkArea();

// What the window manager's frame (or Qt's own decoration on Wayland) adds to the window's size;
// nothing until the window manager has framed the window; kUnpublishedFrame where the window
// manager publishes no frame extents and Qt found none.
QSize FrameSize(const QWidget* window);

// What placing a window reads of the desktop: the work area and the frame around the window.
// Empty members read the real ones (WorkArea, FrameSize); a test puts a desktop of its own here.
struct Desktop {
    std::function<QRect()> workArea;
    std::function<QSize(const QWidget*)> frameSize;

    QRect area() const { return workArea ? workArea() : WorkArea(); }
    QSize frame(const QWidget* window) const {
        return frameSize ? frameSize(window) : FrameSize(window);
    }
};

// Moves the window so that its outer rectangle stands centred in the work area.
void MoveToCentre(QWidget* window, const Desktop& desktop = {});

// Places the window with `place` now, and once more right after it is first shown, when the
// window manager has added its frame, and again whenever that frame changes until it is known.
void PlaceOnPrimaryScreen(QWidget* window, std::function<void()> place,
                          const Desktop& desktop = {});

// Centres the window's outer rectangle in the primary screen's work area, now and after the
// first show.
void CentreOnPrimaryScreen(QWidget* window);

inline QColor ToQColor(Rgb c) {
    return QColor(c.red, c.green, c.blue);
}

QFont ToQFont(const FontSpec& font);

// Fills the window's background with the colour, as each window's load steps do.
void SetBackground(QWidget* window, const QColor& colour);

// The board's frame and icon: an application window with a caption and a close box only.
void MakeMainWindow(QWidget* window);

// The details and points windows' frame and icon: a small caption with a close box only, no
// taskbar entry. Each one keeps the program running while it is open. Shown, it stands over
// `owner` (without belonging to it: it may outlive the board); over nothing with a null owner.
// On Wayland, where Qt draws the frame itself, a window too narrow for its caption grows to the
// right until the caption shows whole; its content stays where it is.
void MakeToolWindow(QWidget* window);
void ShowOver(QWidget* window, QWidget* owner);

// Ctrl+W: what closes the details and points table windows besides Esc, which closes them as
// the dialogs they are.
bool ClosesToolWindow(const QKeyEvent* event);

}  // namespace calvora
