#include "ui/messages.h"

#include <QAccessibleWidget>
#include <QMessageBox>

namespace calvora {

namespace {

// An alert, as a desktop's message dialogs are: a screen reader reads its title and text as
// it opens, also when it comes right after another window, such as a file dialog, closed. The
// text is the box's label, which the reader finds itself; as the description too it was said
// twice.
class MessageAccessible : public QAccessibleWidget {
  public:
    explicit MessageAccessible(QMessageBox* box) : QAccessibleWidget(box, QAccessible::AlertMessage) {}
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name) return widget()->windowTitle();
        return QAccessibleWidget::text(t);
    }
};

QAccessibleInterface* messageFactory(const QString& key, QObject* object) {
    if (key == QLatin1String("QMessageBox") && object->isWidgetType()) {
        return new MessageAccessible(static_cast<QMessageBox*>(object));
    }
    return nullptr;
}

}  // namespace

QMessageBox* ShowMessage(QWidget* parent, const QString& title, const QString& text,
                         QMessageBox::Icon icon) {
    static const bool installed = [] {
        QAccessible::installFactory(messageFactory);
        return true;
    }();
    Q_UNUSED(installed);
    auto* box = new QMessageBox(icon, title, text, QMessageBox::Ok, parent);
    box->setTextFormat(Qt::PlainText);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setModal(false);
    box->show();
    return box;
}

}  // namespace calvora
