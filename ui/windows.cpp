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
#include <functional>
#include <utility>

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

// Calls the window's placing again right after the first show, and once more when the window
// manager's frame turns up later than that (it comes with the move that puts the window into
// it); then lets the user move the window freely.
class PlaceOnFirstShow : public QObject {
  public:
    PlaceOnFirstShow(QWidget* window, std::function<void()> place)
        : QObject(window), m_window(window), m_place(std::move(place)) {}
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Show && !m_shown) {
            m_shown = true;
            QTimer::singleShot(0, this, [this] { place(); });
            // A window manager frames a window at once or not at all.
            QTimer::singleShot(2000, this, [this] { finish(); });
        } else if (event->type() == QEvent::Move && m_placed && FrameSize(m_window) != m_frame) {
            place();
        }
        return false;
    }

  private:
    void place() {
        m_placed = true;
        m_place();
        m_frame = FrameSize(m_window);
        if (!m_frame.isNull()) finish();
    }
    void finish() {
        m_window->removeEventFilter(this);
        deleteLater();
    }

    QWidget* m_window;
    std::function<void()> m_place;
    bool m_shown = false;
    bool m_placed = false;
    QSize m_frame;
};

}  // namespace

QPoint CentredTopLeft(const QRect& workArea, const QSize& outer) {
    const auto start = [](int from, int room, int size) {
        return from + std::max(0, static_cast<int>(std::floor((room - size) / 2.0)));
    };
    return {start(workArea.x(), workArea.width(), outer.width()),
            start(workArea.y(), workArea.height(), outer.height())};
}

QRect WorkArea() {
    const QScreen* primary = QGuiApplication::primaryScreen();
    return primary ? primary->availableGeometry() : QRect();
}

QSize FrameSize(const QWidget* window) {
    return window->frameGeometry().size() - window->size();
}

void MoveToCentre(QWidget* window) {
    if (const QRect area = WorkArea(); area.isValid()) {
        window->move(CentredTopLeft(area, window->frameGeometry().size()));
    }
}

void PlaceOnPrimaryScreen(QWidget* window, std::function<void()> place) {
    place();
    if (!window->isVisible()) window->installEventFilter(new PlaceOnFirstShow(window, place));
}

void CentreOnPrimaryScreen(QWidget* window) {
    PlaceOnPrimaryScreen(window, [window] { MoveToCentre(window); });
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
