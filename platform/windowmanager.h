#pragma once

class QWindow;

namespace calvora {

// Whether an X11 window manager runs that does not list the named property (_NET_WORKAREA,
// _NET_FRAME_EXTENTS) in _NET_SUPPORTED: weston's for Xwayland lists neither. False without a
// window manager and on every other platform.
bool WindowManagerLacks(const char* property);

// Asks the window manager to leave the window out of the task bar (_NET_WM_STATE_SKIP_TASKBAR),
// shown or not yet shown. Only X11 has a way to ask; elsewhere this does nothing, and a window
// that stands over another is left out of the task bar by the compositor itself.
void KeepOffTaskbar(QWindow* window);

}  // namespace calvora
