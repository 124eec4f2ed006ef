#pragma once

class QString;
class QWidget;

namespace calvora {

// A warning in a message box over `parent` that leaves the program usable while it is up: the
// board goes on refreshing behind it. Deleted when closed.
void ShowMessage(QWidget* parent, const QString& title, const QString& text);

}  // namespace calvora
