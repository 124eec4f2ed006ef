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

// One interface for every board label: plain text, or a push button that a press clicks.
class BoardLabelAccessible : public QAccessibleWidget {
  public:
    explicit BoardLabelAccessible(BoardLabel* label)
        : QAccessibleWidget(label, QAccessible::StaticText) {}

    QAccessible::Role role() const override {
        return label()->actsAsButton() ? QAccessible::Button : QAccessible::StaticText;
    }
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty()) {
            // The Points Table button's caption starts on its second line.
            return label()->actsAsButton() ? label()->text().simplified() : label()->text();
        }
        return QAccessibleWidget::text(t);
    }
    QStringList actionNames() const override {
        return label()->actsAsButton() ? QStringList{pressAction()} : QStringList{};
    }
    void doAction(const QString& action) override {
        if (action == pressAction() && label()->actsAsButton()) label()->click();
    }

  private:
    BoardLabel* label() const { return static_cast<BoardLabel*>(widget()); }
};

QAccessibleInterface* boardLabelFactory(const QString& key, QObject* object) {
    if (key == QLatin1String(BoardLabel::staticMetaObject.className()) && object->isWidgetType()) {
        return new BoardLabelAccessible(static_cast<BoardLabel*>(object));
    }
    return nullptr;
}

}  // namespace

BoardLabel::BoardLabel(QWidget* parent) : QLabel(parent) {
    static const bool installed = [] {
        QAccessible::installFactory(boardLabelFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

PushLabel::PushLabel(QWidget* parent) : BoardLabel(parent) {
    setActsAsButton(true);
}

}  // namespace calvora
