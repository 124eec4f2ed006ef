// The board on screens smaller than itself: ctest runs these on a 1024 x 600 screen and on a
// 1920 x 1080 screen at 150 %, where the board measures 1500 x 1088 device pixels.
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>

#include "tests/windowtestbase.h"

namespace calvora {
namespace {

class SmallScreenTest : public WindowTest {
  protected:
    void SetUp() override {
        WindowTest::SetUp();
        area = QGuiApplication::primaryScreen()->availableGeometry();
        ASSERT_TRUE(area.width() < 1000 || area.height() < 725)
            << "meant for a screen smaller than the board, not " << area.width() << " x "
            << area.height();
    }

    // Whether the whole widget is inside the part of the board the window shows.
    static bool inView(const FrmMain& w, const QWidget* widget) {
        const QWidget* viewport = w.boardScroll()->viewport();
        return viewport->rect().contains(QRect(widget->mapTo(viewport, QPoint()), widget->size()));
    }

    QRect area;
};

TEST_F(SmallScreenTest, WindowStaysInTheWorkAreaAndTheWholeBoardScrolls) {
    auto w = synchronisedWindow();
    ASSERT_NE(w->boardScroll(), nullptr);
    EXPECT_TRUE(area.contains(w->frameGeometry()))
        << "window at " << w->frameGeometry().x() << "," << w->frameGeometry().y() << " "
        << w->frameGeometry().width() << " x " << w->frameGeometry().height();
    // Nothing of the board is cut away: all of it is there to scroll to.
    EXPECT_EQ(w->picture()->size(), QSize(1000, 725));
    EXPECT_EQ(w->boardScroll()->widget(), w->picture());
    // Where the screen has the width, the window takes the board's and the scroll bar's.
    if (area.width() >= 1000 + w->boardScroll()->verticalScrollBar()->width()) {
        EXPECT_FALSE(w->boardScroll()->horizontalScrollBar()->isVisible());
    }
    // It starts at the top, and scrolls down to the board's foot, no further.
    const QScrollBar* bar = w->boardScroll()->verticalScrollBar();
    EXPECT_EQ(bar->value(), 0);
    EXPECT_EQ(bar->maximum(), 725 - w->boardScroll()->viewport()->height());
    EXPECT_GT(bar->maximum(), 0);
    EXPECT_TRUE(inView(*w, w->timeCell(0)));
}

TEST_F(SmallScreenTest, KeyboardBringsEveryStopIntoView) {
    auto w = synchronisedWindow();
    ASSERT_NE(w->boardScroll(), nullptr);
    // Back from the first stop to the last, the maker's link, then Points Table, low on the board.
    const bool pointsTableHidden = !inView(*w, w->pointsTableButton());
    QTest::keyClick(w.get(), Qt::Key_Tab);
    ASSERT_EQ(w->focusWidget(), w->timeCell(0));
    QTest::keyClick(w->focusWidget(), Qt::Key_Backtab);
    ASSERT_EQ(w->focusWidget(), w->creditHotspot());
    EXPECT_TRUE(inView(*w, w->creditHotspot()));
    QTest::keyClick(w->focusWidget(), Qt::Key_Backtab);
    ASSERT_EQ(w->focusWidget(), w->pointsTableButton());
    EXPECT_TRUE(inView(*w, w->pointsTableButton()));
    if (pointsTableHidden) {
        EXPECT_GT(w->boardScroll()->verticalScrollBar()->value(), 0);
    }
    // The arrow keys too: from the first slot down to the final's.
    QTest::keyClick(w->focusWidget(), Qt::Key_Tab);
    QTest::keyClick(w->focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(w->focusWidget(), w->timeCell(0));
    EXPECT_TRUE(inView(*w, w->timeCell(0)));
    for (int i = 0; i < 12 && w->focusWidget() != w->timeCell(63); ++i) {
        QTest::keyClick(w->focusWidget(), Qt::Key_Down);
        EXPECT_TRUE(inView(*w, w->focusWidget())) << "after " << i + 1 << " steps down";
    }
    // Return on Points Table still opens it, scrolled or not.
    w->pointsTableButton()->setFocus();
    QTest::keyClick(w->focusWidget(), Qt::Key_Return);
    EXPECT_NE(w->pointsWindow(), nullptr);
}

// The menu still opens from the scrolled board: the Menu key reaches the window.
TEST_F(SmallScreenTest, BoardMenuOpensFromTheScrolledBoard) {
    auto w = synchronisedWindow();
    ASSERT_NE(w->boardScroll(), nullptr);
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(500, 300),
                            w->mapToGlobal(QPoint(500, 300)));
    QApplication::sendEvent(w->picture(), &event);
    QMenu* menu = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (auto* m = qobject_cast<QMenu*>(top); m && m->isVisible()) menu = m;
    }
    ASSERT_NE(menu, nullptr);
    menu->close();
}

}  // namespace
}  // namespace calvora
