#include "ui/messages.h"

#include <QMessageBox>

namespace calvora {

QMessageBox* ShowMessage(QWidget* parent, const QString& title, const QString& text,
                         QMessageBox::Icon icon) {
    auto* box = new QMessageBox(icon, title, text, QMessageBox::Ok, parent);
    box->setTextFormat(Qt::PlainText);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setModal(false);
    box->show();
    return box;
}

}  // namespace calvora
