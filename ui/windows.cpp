#include "windows.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <cmath>

namespace calvora {

namespace {

void centreNow(QWidget* window) {
    if (const QScreen* primary = QGuiApplication::primaryScreen()) {
        window->move(CentredTopLeft(primary->geometry(), window->frameGeometry().size()));
    }
}

// Re-centres once, on the first show, and then lets the user move the window freely.
class CentreOnFirstShow : public QObject {
  public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show) {
            auto* window = static_cast<QWidget*>(watched);
            QTimer::singleShot(0, window, [window] { centreNow(window); });
            watched->removeEventFilter(this);
            deleteLater();
        }
        return false;
    }
};

}  // namespace

QPoint CentredTopLeft(const QRect& screen, const QSize& outer) {
    return {screen.x() + static_cast<int>(std::floor((screen.width() - outer.width()) / 2.0)),
            screen.y() + static_cast<int>(std::floor((screen.height() - outer.height()) / 2.0))};
}

void CentreOnPrimaryScreen(QWidget* window) {
    centreNow(window);
    if (!window->isVisible()) window->installEventFilter(new CentreOnFirstShow(window));
}

QFont LabelFont(const char* family, qreal points, bool bold) {
    QFont f(QString::fromLatin1(family));
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

void SetBackground(QWidget* window, const QColor& colour) {
    QPalette palette = window->palette();
    palette.setColor(QPalette::Window, colour);
    window->setPalette(palette);
    window->setAutoFillBackground(true);
}

void MakeToolWindow(QWidget* window) {
    window->setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowCloseButtonHint);
    // Qt lets tool windows close without ending the program; each of ours counts as a window
    // of the program, so the run ends when the last of them closes.
    window->setAttribute(Qt::WA_QuitOnClose, true);
}

}  // namespace calvora
