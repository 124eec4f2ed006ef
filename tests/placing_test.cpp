// Where the board window stands and what it shows, on work areas of every size, with the window
// manager's frame known before the first show, only after it, or never. The window's pixels are
// read back as the screen shows them: a window whose board is not drawn fails whatever its size.
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QWindow>

#include "tests/windowtestbase.h"

namespace calvora {
namespace {

const QColor kCellColour(234, 254, 155);

struct PlacingCase {
    const char* name;
    QRect area;         // the work area
    QSize frameBefore;  // the frame as known before the first show
    QSize frameAfter;   // and after it
    bool scrolls;       // expected: the board scrolls
    bool wide;          // expected: a horizontal bar too
};

void PrintTo(const PlacingCase& c, std::ostream* out) {
    *out << c.name;
}

// Frames as window managers add them: a title bar and thin borders.
const QSize kNone(0, 0);
const QSize kFrame(8, 30);

const PlacingCase kCases[] = {
    // The most common laptop screen with a panel: room for the board, not for its title bar.
    {"1366x768 with a panel, frame after the show", {0, 32, 1366, 736}, kNone, kFrame, true, false},
    {"1366x768 with a panel, frame before the show",
     {0, 32, 1366, 736},
     kFrame,
     kFrame,
     true,
     false},
    {"1024x768 with a panel, frame after the show", {0, 0, 1024, 738}, kNone, kFrame, true, false},
    {"1024x600 with a panel, frame after the show", {0, 0, 1024, 570}, kNone, kFrame, true, false},
    {"1024x600, no frame ever", {0, 0, 1024, 600}, kNone, kNone, true, false},
    {"800x600, frame after the show", {0, 0, 800, 600}, kNone, kFrame, true, true},
    {"1920x1080 at 150 %, frame after the show", {0, 0, 1280, 688}, kNone, kFrame, true, false},
    // Room for the whole board, title bar and all.
    {"1280x800, frame after the show", {0, 0, 1280, 800}, kNone, kFrame, false, false},
    {"1366x768 with a panel, no frame ever", {0, 32, 1366, 736}, kNone, kNone, false, false},
    // A frame first thought taller than it turns out: the board needs no scrolling after all.
    {"1280x760, frame smaller after the show",
     {0, 0, 1280, 760},
     QSize(8, 60),
     kFrame,
     false,
     false},
    // Exactly room for the board and its frame.
    {"exact fit, frame after the show", {0, 0, 1008, 755}, kNone, kFrame, false, false},
    {"one pixel short, frame after the show", {0, 0, 1008, 754}, kNone, kFrame, true, true},
};

class PlacingTest : public WindowTest, public ::testing::WithParamInterface<PlacingCase> {
  protected:
    // The window's client area as the screen shows it, once the board is painted there.
    static QImage shown(FrmMain& w) {
        // Paints what is due now, as the next frame would; a child left hidden stays unpainted.
        w.repaint();
        QImage image;
        (void)QTest::qWaitFor(
            [&] {
                image = w.screen()->grabWindow(w.winId()).toImage().convertToFormat(
                    QImage::Format_RGB32);
                return image.size() == w.size() && image.pixelColor(0, 0) != QColor(0, 0, 0) &&
                       countOf(image, kCellColour) > 0;
            },
            2000);
        return image;
    }

    static int countOf(const QImage& image, const QColor& colour) {
        int n = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) n += image.pixelColor(x, y) == colour;
        }
        return n;
    }
};

TEST_P(PlacingTest, BoardIsDrawnWholeOrScrollingInsideTheWorkArea) {
    const PlacingCase& c = GetParam();
    MainWindowSettings s = settingsWithoutStartDelay();
    bool shownYet = false;
    s.desktop.workArea = [&] { return c.area; };
    s.desktop.frameSize = [&](const QWidget*) { return shownYet ? c.frameAfter : c.frameBefore; };
    FrmMain w(s);
    QSignalSpy synced(&w, &FrmMain::synchronised);
    ASSERT_TRUE(w.load());
    shownYet = true;
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    ASSERT_TRUE(synced.wait(5000));

    // The frame inside the work area, centred across it.
    const QRect outer(w.pos(), w.size() + c.frameAfter);
    EXPECT_TRUE(c.area.contains(outer))
        << outer.x() << "," << outer.y() << " " << outer.width() << " x " << outer.height();
    EXPECT_EQ(outer.x() - c.area.x(), (c.area.width() - outer.width()) / 2);
    ASSERT_EQ(w.boardScroll() != nullptr, c.scrolls);
    QPoint boardAt(0, 0);  // where the board's top left stands in the window
    if (c.scrolls) {
        const QScrollBar* vertical = w.boardScroll()->verticalScrollBar();
        const QScrollBar* horizontal = w.boardScroll()->horizontalScrollBar();
        EXPECT_TRUE(vertical->isVisible());
        EXPECT_EQ(horizontal->isVisible(), c.wide);
        // No spare bar: exactly the board and the vertical bar across, where the room is there.
        if (!c.wide) {
            EXPECT_EQ(w.width(), 1000 + vertical->width());
            EXPECT_EQ(w.boardScroll()->viewport()->width(), 1000);
        }
        EXPECT_EQ(w.boardScroll()->viewport()->height() + (c.wide ? horizontal->height() : 0),
                  w.height());
        EXPECT_EQ(w.boardScroll()->geometry(), w.rect());
        boardAt = w.picture()->mapTo(&w, QPoint(0, 0));
    } else {
        EXPECT_EQ(w.size(), QSize(1000, 725));
        EXPECT_EQ(w.picture()->parentWidget(), &w);
    }

    // What the window shows: the board's own drawing, as far as the window shows it, with the
    // cells' colour and the artwork's pixels in it.
    const QImage image = shown(w);
    ASSERT_EQ(image.size(), w.size());
    const QImage board = w.picture()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage artwork = w.picture()->pixmap().toImage().convertToFormat(QImage::Format_RGB32);
    const QSize view = c.scrolls ? w.boardScroll()->viewport()->size() : w.size();
    EXPECT_GT(countOf(image, kCellColour), 1000);
    int artworkPixels = 0;
    int differing = 0;
    for (int y = 0; y < view.height(); ++y) {
        for (int x = 0; x < view.width(); ++x) {
            const QPoint onBoard = QPoint(x, y) - boardAt;
            differing += image.pixel(x, y) != board.pixel(onBoard);
            // Where no control covers the picture, the artwork itself shows.
            if (x % 37 == 0 && y % 23 == 0 && artwork.rect().contains(onBoard) &&
                !w.picture()->childAt(onBoard)) {
                ++artworkPixels;
                EXPECT_EQ(image.pixel(x, y), artwork.pixel(onBoard)) << "at " << x << "," << y;
            }
        }
    }
    EXPECT_EQ(differing, 0) << "of " << view.width() << " x " << view.height();
    EXPECT_GT(artworkPixels, 100);
}

INSTANTIATE_TEST_SUITE_P(WorkAreas, PlacingTest, ::testing::ValuesIn(kCases), [](const auto& info) {
    std::string name = info.param.name;
    for (char& ch : name) {
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    }
    return name;
});

}  // namespace
}  // namespace calvora
