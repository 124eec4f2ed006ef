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
}

}  // namespace calvora
