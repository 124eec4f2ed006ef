// The board used from the keyboard: focus order, arrows, and keys that open and close windows.
#include <gtest/gtest.h>

#include <QSet>
#include <vector>

#include "tests/windowtestbase.h"

namespace calvora {
namespace {

using KeyboardTest = WindowTest;

TEST_F(KeyboardTest, WalksTheBoardAndOpensDetails) {
    auto w = synchronisedWindow();
    // A mouse-only board has nothing focused, and a click gives no focus.
    QTest::mouseClick(w->timeCell(4), Qt::LeftButton);
    EXPECT_EQ(w->focusWidget(), nullptr);
    w->detailsWindow()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    QTest::keyClick(w.get(), Qt::Key_Tab);
    EXPECT_EQ(w->focusWidget(), w->timeCell(0));
    QTest::keyClick(w->focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(w->focusWidget(), w->timeCell(1));
    QTest::keyClick(w->focusWidget(), Qt::Key_Backtab);
    EXPECT_EQ(w->focusWidget(), w->timeCell(0));
    QTest::keyClick(w->focusWidget(), Qt::Key_Backtab);
    EXPECT_EQ(w->focusWidget(), w->creditHotspot());  // the maker's link, after Points Table
    QTest::keyClick(w->focusWidget(), Qt::Key_Backtab);
    EXPECT_EQ(w->focusWidget(), w->pointsTableButton());  // after the last slot
    QTest::keyClick(w->focusWidget(), Qt::Key_Tab);
    QTest::keyClick(w->focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(w->focusWidget(), w->timeCell(0));

    // Arrows go to the neighbour on the board: group A's first row, then group B's, then down.
    const struct {
        Qt::Key key;
        int slot;
    } walk[] = {
        {Qt::Key_Right, 2}, {Qt::Key_Down, 3}, {Qt::Key_Left, 1}, {Qt::Key_Up, 0}, {Qt::Key_Up, 0}};
    for (const auto& step : walk) {
        QTest::keyClick(w->focusWidget(), step.key);
        EXPECT_EQ(w->focusWidget(), w->timeCell(step.slot)) << "to slot " << step.slot;
    }
    for (int i = 0; i < 16; ++i) QTest::keyClick(w->focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(w->focusWidget(), w->timeCell(16));
    QTest::keyClick(w->focusWidget(), Qt::Key_Return);
    ASSERT_NE(w->detailsWindow(), nullptr);
    EXPECT_EQ(w->detailsWindow()->windowTitle(), "Match Number : 17");
    QTest::keyClick(w->detailsWindow(), Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(w->detailsWindow(), nullptr);

    QTest::keyClick(w->focusWidget(), Qt::Key_Space);
    ASSERT_NE(w->detailsWindow(), nullptr);
    QTest::keyClick(w->detailsWindow(), Qt::Key_W, Qt::ControlModifier);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(w->detailsWindow(), nullptr);

    w->pointsTableButton()->setFocus();
    QTest::keyClick(w->focusWidget(), Qt::Key_Enter);
    ASSERT_NE(w->pointsWindow(), nullptr);
    QTest::keyClick(w->pointsWindow(), Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(w->pointsWindow(), nullptr);
}

// Every slot, the final's included, is reached with the arrow keys alone from the first one:
// each slot reached is tried with all four arrows until no new slot turns up.
TEST_F(KeyboardTest, ArrowsReachEverySlot) {
    auto w = synchronisedWindow();
    QTest::keyClick(w.get(), Qt::Key_Tab);
    ASSERT_EQ(w->focusWidget(), w->timeCell(0));
    auto slotOf = [&](QWidget* widget) {
        for (int k = 0; k < kSlotCount; ++k) {
            if (w->timeCell(k) == widget) return k;
        }
        return -1;
    };
    std::vector<bool> reached(kSlotCount, false);
    std::vector<int> todo{0};
    reached[0] = true;
    while (!todo.empty()) {
        const int from = todo.back();
        todo.pop_back();
        for (Qt::Key key : {Qt::Key_Left, Qt::Key_Right, Qt::Key_Up, Qt::Key_Down}) {
            w->timeCell(from)->setFocus(Qt::OtherFocusReason);
            QTest::keyClick(w->timeCell(from), key);
            const int to = slotOf(w->focusWidget());
            ASSERT_GE(to, 0) << "an arrow from slot " << from << " left the slots";
            if (!reached[to]) {
                reached[to] = true;
                todo.push_back(to);
            }
        }
    }
    for (int k = 0; k < kSlotCount; ++k) EXPECT_TRUE(reached[k]) << "match " << k + 1;
    EXPECT_TRUE(reached[kSlotCount - 1]) << "the final";
}

TEST_F(KeyboardTest, FocusFrameShowsOnlyOnTheFocusedSlot) {
    auto w = synchronisedWindow();
    const QColor cellGround(234, 254, 155);
    auto edge = [](QWidget* cell) {  // the top edge of the cell, where the frame runs
        const QImage image = cell->grab().toImage();
        QSet<QRgb> colours;
        for (int x = 0; x < image.width(); ++x) colours.insert(image.pixel(x, 0) | 0xff000000);
        return colours;
    };
    EXPECT_EQ(edge(w->timeCell(0)), QSet<QRgb>({cellGround.rgb()}));
    QTest::keyClick(w.get(), Qt::Key_Tab);
    ASSERT_EQ(w->focusWidget(), w->timeCell(0));
    EXPECT_EQ(edge(w->timeCell(0)), QSet<QRgb>({QColor(Qt::black).rgb()}));
    EXPECT_EQ(edge(w->timeCell(1)), QSet<QRgb>({cellGround.rgb()}));
    QTest::keyClick(w->focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(w->focusWidget(), w->timeCell(1));
    EXPECT_EQ(edge(w->timeCell(0)), QSet<QRgb>({cellGround.rgb()}));
    EXPECT_EQ(edge(w->timeCell(1)), QSet<QRgb>({QColor(Qt::black).rgb()}));
}

}  // namespace
}  // namespace calvora
