#pragma once

#include <QMessageBox>

class QString;
class QWidget;

namespace calvora {

// A message box over `parent` that leaves the program usable while it is up: the board goes on
// refreshing behind it. Its text is plain, as feed texts in it must be. Deleted when closed.
QMessageBox* ShowMessage(QWidget* parent, const QString& title, const QString& text,
                         QMessageBox::Icon icon = QMessageBox::Warning);

}  // namespace calvora
