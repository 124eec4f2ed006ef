#include "ui/windows.h"

#include <QEvent>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QKeyEvent>
#include <QPixmap>
#include <QResource>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <cmath>

namespace calvora {

namespace {

// The 64 x 64 icon as bare pixels, three bytes each: decoding a PNG here would load the PNG
// decoder and probe the image plugins at every start.
QIcon programIcon() {
    constexpr int kSide = 64;
    const QResource pixels(QStringLiteral(":/icons/calvora.rgb"));
    if (pixels.compressionAlgorithm() != QResource::NoCompression ||
        pixels.size() != kSide * kSide * 3) {
        return QIcon();
    }
    return QIcon(
        QPixmap::fromImage(QImage(pixels.data(), kSide, kSide, kSide * 3, QImage::Format_RGB888)));
}

// Set once for the application rather than for each window: every window then shares one
// pixmap, where an icon built per window left a copy in Qt's pixmap cache after it closed.
void useProgramIcon() {
    if (QGuiApplication::windowIcon().isNull()) QGuiApplication::setWindowIcon(programIcon());
}

bool drawsItsOwnFrame() {
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

void fitOuterSize(QWidget* window, QSize outer) {
    // Qt's own decoration on Wayland would be taken out of the board: the frame goes around it.
    const QSize frameExtra =
        drawsItsOwnFrame() ? QSize() : window->frameGeometry().size() - window->size();
    window->setFixedSize(outer - frameExtra);
}

void centreNow(QWidget* window, QSize outer) {
    if (outer.isValid()) fitOuterSize(window, outer);
    if (const QScreen* primary = QGuiApplication::primaryScreen()) {
        window->move(CentredTopLeft(primary->availableGeometry(), window->frameGeometry().size()));
    }
}

// Re-centres once, on the first show, and then lets the user move the window freely.
class CentreOnFirstShow : public QObject {
  public:
    CentreOnFirstShow(QWidget* window, QSize outer) : QObject(window), m_outer(outer) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show) {
            auto* window = static_cast<QWidget*>(watched);
            // The frame exists only once the window manager has seen the window.
            QTimer::singleShot(0, window, [window, outer = m_outer] { centreNow(window, outer); });
            watched->removeEventFilter(this);
            deleteLater();
        }
        return false;
    }

  private:
    QSize m_outer;
};

}  // namespace

QPoint CentredTopLeft(const QRect& workArea, const QSize& outer) {
    const auto start = [](int from, int room, int size) {
        return from + std::max(0, static_cast<int>(std::floor((room - size) / 2.0)));
    };
    return {start(workArea.x(), workArea.width(), outer.width()),
            start(workArea.y(), workArea.height(), outer.height())};
}

void CentreOnPrimaryScreen(QWidget* window, QSize outerSize) {
    centreNow(window, outerSize);
    if (!window->isVisible()) window->installEventFilter(new CentreOnFirstShow(window, outerSize));
}

QFont ToQFont(const FontSpec& font) {
    QFont f(QString::fromLatin1(font.family));
    f.setPointSizeF(font.points);
    f.setBold(font.bold);
    return f;
}

void SetBackground(QWidget* window, const QColor& colour) {
    QPalette palette = window->palette();
    palette.setColor(QPalette::Window, colour);
    window->setPalette(palette);
    window->setAutoFillBackground(true);
}

void MakeMainWindow(QWidget* window) {
    // A normal window, so that every window manager keeps it in the task bar and the window
    // switcher; a tool window without an owner is dropped from both by some.
    window->setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowCloseButtonHint);
    useProgramIcon();
}

void MakeToolWindow(QWidget* window) {
    window->setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowCloseButtonHint);
    useProgramIcon();
    // Qt lets tool windows close without ending the program; each of ours counts as a window
    // of the program, so the run ends when the last of them closes.
    window->setAttribute(Qt::WA_QuitOnClose, true);
}

void ShowOver(QWidget* window, QWidget* owner) {
    // Transient for the board rather than for Qt's hidden leader window, which some window
    // managers refuse.
    window->winId();
    window->windowHandle()->setTransientParent(owner ? owner->windowHandle() : nullptr);
    window->show();
    window->raise();
    window->activateWindow();
}

bool ClosesToolWindow(const QKeyEvent* event) {
    return (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) ||
           (event->key() == Qt::Key_W && event->modifiers() == Qt::ControlModifier);
}

}  // namespace calvora
