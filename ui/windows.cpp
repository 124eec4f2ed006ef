#include "ui/windows.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>

#include "platform/windowmanager.h"

namespace calvora {

namespace {

// Set once for the application rather than for each window: every window then shares one
// pixmap, where an icon built per window left a copy in Qt's pixmap cache after it closed.
void useProgramIcon() {
    if (QGuiApplication::windowIcon().isNull()) {
        QGuiApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/calvora.png")));
    }
}

bool drawsItsOwnFrame() {
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

// Calls the window's placing again right after the first show, and once more when the window
// manager's frame turns up later than that (it comes with the move that puts the window into
// it); then lets the user move the window freely.
class PlaceOnFirstShow : public QObject {
  public:
    PlaceOnFirstShow(QWidget* window, std::function<void()> place, Desktop desktop)
        : QObject(window),
          m_window(window),
          m_place(std::move(place)),
          m_desktop(std::move(desktop)) {}
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Show && !m_shown) {
            m_shown = true;
            QTimer::singleShot(0, this, [this] { place(); });
            // A window manager frames a window at once or not at all. A timer of the filter's
            // own, gone with it: a window opened and closed at once leaves nothing waiting.
            m_giveUp.setSingleShot(true);
            connect(&m_giveUp, &QTimer::timeout, this, [this] { finish(); });
            m_giveUp.start(2000);
        } else if (event->type() == QEvent::Move && m_placed &&
                   m_desktop.frame(m_window) != m_frame) {
            place();
        }
        return false;
    }

  private:
    void place() {
        m_placed = true;
        m_place();
        m_frame = m_desktop.frame(m_window);
        if (!m_frame.isNull()) finish();
    }
    void finish() {
        m_window->removeEventFilter(this);
        deleteLater();
    }

    QWidget* m_window;
    std::function<void()> m_place;
    Desktop m_desktop;
    QTimer m_giveUp;
    bool m_shown = false;
    bool m_placed = false;
    QSize m_frame;
};

// Qt's own frame on Wayland (the "bradient" decoration of Qt 6.4) draws its minimise, maximise
// and close buttons whatever the window's flags, centres the caption over the whole frame and
// cuts it off where the buttons begin: on a window as narrow as the details window the caption
// loses its end. It lays the caption out in the application font and paints it 14 px high, so
// its first paint centres a narrower text than the one it shows.
constexpr int kCaptionPixelSize = 14;
constexpr int kCaptionLeftRoom = 35;   // frame, spacing and the icon, from the frame's left edge
constexpr int kCaptionRightRoom = 76;  // the three buttons and their margins, from its right
constexpr int kCaptionSpare = 2;       // for the last glyph's edge

// How wide the frame must be for the caption to show whole between icon and buttons, centred as
// on the first paint or on a later one.
int frameWidthForCaption(const QString& caption) {
    QFont painted = QGuiApplication::font();
    painted.setPixelSize(kCaptionPixelSize);
    const qreal shown = QFontMetricsF(painted).horizontalAdvance(caption);
    const qreal laidOut = QFontMetricsF(QGuiApplication::font()).horizontalAdvance(caption);
    const qreal centred = std::min(shown, laidOut);
    const qreal forButtons = 2 * (shown + kCaptionRightRoom + kCaptionSpare) - centred;
    const qreal forIcon = 2 * (kCaptionLeftRoom + kCaptionSpare) + std::max(shown, laidOut);
    return static_cast<int>(std::ceil(std::max(forButtons, forIcon))) + 1;
}

// Keeps a tool window's own width, except where Qt's frame needs it wider for the caption. The
// content keeps its place; only the background grows to the right.
class CaptionRoom : public QObject {
  public:
    explicit CaptionRoom(QWidget* window) : QObject(window) {}

    // Qt knows the frame only once the window is shown; where the compositor draws the frame
    // its margins stay empty and nothing is cut off.
    void fit() {
        auto* window = static_cast<QWidget*>(parent());
        const QWindow* handle = window->windowHandle();
        if (!drawsItsOwnFrame() || !window->isVisible() || !handle) return;
        if (m_width < 0) m_width = window->width();
        const QMargins frame = handle->frameMargins();
        int width = m_width;
        if (frame.top() > 0) {
            width = std::max(
                width, frameWidthForCaption(window->windowTitle()) - frame.left() - frame.right());
        }
        if (window->width() != width) window->setFixedWidth(width);
    }

    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::WindowTitleChange) fit();
        return false;
    }

  private:
    int m_width = -1;  // the window's own, taken before any widening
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
    if (!primary) return QRect();
    const QRect area = primary->availableGeometry();
    // Wayland tells a client nothing of the panels, and weston's window manager for Xwayland
    // publishes no work area: a whole screen there keeps room for a panel along the top, where
    // weston and GNOME have theirs, since the compositor cannot fit a window taller than its room.
    const bool unpublished = QGuiApplication::platformName().startsWith(QLatin1String("wayland")) ||
                             WindowManagerLacks("_NET_WORKAREA");
    if (unpublished && area == primary->geometry()) {
        return area.adjusted(0, kUnpublishedPanel, 0, 0);
    }
    return area;
}

QSize FrameSize(const QWidget* window) {
    const QSize frame = window->frameGeometry().size() - window->size();
    // weston's window manager for Xwayland frames a window without saying how much, and puts it
    // where it was asked for when first shown, moving it no more: its frame is counted from the
    // start, before the first show.
    if (frame.isNull() && WindowManagerLacks("_NET_FRAME_EXTENTS")) return kUnpublishedFrame;
    return frame;
}

void MoveToCentre(QWidget* window, const Desktop& desktop) {
    if (const QRect area = desktop.area(); area.isValid()) {
        window->move(CentredTopLeft(area, window->size() + desktop.frame(window)));
    }
}

void PlaceOnPrimaryScreen(QWidget* window, std::function<void()> place, const Desktop& desktop) {
    place();
    if (!window->isVisible()) {
        window->installEventFilter(new PlaceOnFirstShow(window, place, desktop));
    }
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
    window->installEventFilter(new CaptionRoom(window));
}

void ShowOver(QWidget* window, QWidget* owner) {
    // Transient for the board rather than for Qt's hidden leader window, which some window
    // managers refuse.
    window->winId();
    window->windowHandle()->setTransientParent(owner ? owner->windowHandle() : nullptr);
    // Transient alone keeps it out of the task bar only under some window managers.
    KeepOffTaskbar(window->windowHandle());
    window->show();
    // Right after show, before the first paint: only now does Qt know its frame.
    for (QObject* child : window->children()) {
        if (auto* room = dynamic_cast<CaptionRoom*>(child)) room->fit();
    }
    window->raise();
    window->activateWindow();
}

bool ClosesToolWindow(const QKeyEvent* event) {
    return event->key() == Qt::Key_W && event->modifiers() == Qt::ControlModifier;
}

}  // namespace calvora
