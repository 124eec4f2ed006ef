#pragma once

namespace calvora {

// Tells screen readers what the program's windows are: the board a frame, the details and
// points windows dialogs. Plain widgets would be told as fillers, with nothing that says a
// window opened. Safe to call more than once; each window calls it before it is first shown.
void ExposeWindowRoles();

}  // namespace calvora
