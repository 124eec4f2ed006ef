#include "ui/main/boardlabel.h"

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
    // Only the maker's link takes the focus, and only from the keyboard: framed as the stops are.
    if (!hasFocus()) return;
    QPainter p(this);
    p.setPen(QPen(Qt::black, 1));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

}  // namespace calvora
