#pragma once

class QWindow;

namespace calvora {

// Asks the window manager to leave the window out of the task bar (_NET_WM_STATE_SKIP_TASKBAR),
// shown or not yet shown. Only X11 has a way to ask; elsewhere this does nothing, and a window
// that stands over another is left out of the task bar by the compositor itself.
void KeepOffTaskbar(QWindow* window);

}  // namespace calvora
