#include "ui/main/boardstop.h"

#include <QPainter>
#include <QStyleOptionFrame>

namespace calvora {

BoardStop::BoardStop(QWidget* parent) : QPushButton(parent) {
    // Return and Enter press it, as Space does; outside a dialog only an auto-default button
    // takes them.
    setAutoDefault(true);
    // A mouse click gives no focus, so a mouse-only board never shows a focus frame.
    setFocusPolicy(Qt::NoFocus);
}

void BoardStop::setBordered(bool bordered) {
    m_bordered = bordered;
    update();
}

void BoardStop::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Window));
    QRect contents = rect();
    if (m_bordered) {
        // A label's flat one-pixel box, drawn by the style as QFrame draws it.
        QStyleOptionFrame frame;
        frame.initFrom(this);
        frame.frameShape = QFrame::Box;
        frame.lineWidth = 1;
        frame.midLineWidth = 0;
        style()->drawControl(QStyle::CE_ShapedFrame, &frame, &p, this);
        contents.adjust(1, 1, -1, -1);
    }
    // As a plain-text label draws its text.
    style()->drawItemText(&p, contents, Qt::AlignCenter | Qt::TextForceLeftToRight, palette(),
                          isEnabled(), text(), QPalette::WindowText);
    if (!hasFocus()) return;
    p.setPen(QPen(Qt::black, 1));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

}  // namespace calvora
