#include "ui/main/boardlabel.h"

#include <QAccessibleWidget>
#include <QMouseEvent>
#include <QPainter>

namespace calvora {

void BoardLabel::mousePressEvent(QMouseEvent* event) {
    // Accept the press so that the release comes to this label rather than the picture.
    if (event->button() == Qt::LeftButton) {
        event->accept();
    } else {
        QLabel::mousePressEvent(event);
    }
}

void BoardLabel::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        event->accept();
        click();
        return;
    }
    QLabel::mouseReleaseEvent(event);
}

void BoardLabel::paintEvent(QPaintEvent* event) {
    if (m_filled) QPainter(this).fillRect(rect(), palette().color(QPalette::Window));
    QLabel::paintEvent(event);
    if (!hasFocus()) return;
    // Only keyboard use gives a label the focus, so a mouse-only board never shows this.
    QPainter p(this);
    p.setPen(QPen(Qt::black, 1));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

namespace {

class PushLabelAccessible : public QAccessibleWidget {
  public:
    explicit PushLabelAccessible(QWidget* label) : QAccessibleWidget(label, QAccessible::Button) {}

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty()) {
            return static_cast<QLabel*>(widget())->text().simplified();
        }
        return QAccessibleWidget::text(t);
    }
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& action) override {
        if (action == pressAction()) static_cast<PushLabel*>(widget())->click();
    }
};

QAccessibleInterface* pushLabelFactory(const QString& key, QObject* object) {
    if (key == QLatin1String(PushLabel::staticMetaObject.className()) && object->isWidgetType()) {
        return new PushLabelAccessible(static_cast<QWidget*>(object));
    }
    return nullptr;
}

}  // namespace

PushLabel::PushLabel(QWidget* parent) : BoardLabel(parent) {
    static const bool installed = [] {
        QAccessible::installFactory(pushLabelFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

}  // namespace calvora
