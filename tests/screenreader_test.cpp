// What a screen reader finds on the board and says for each slot.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QLabel>

#include "tests/windowtestbase.h"

namespace calvora {
namespace {

using ScreenReaderTest = WindowTest;

TEST_F(ScreenReaderTest, FindsEveryCellWithItsText) {
    auto w = synchronisedWindow();
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(w.get());
    ASSERT_NE(window, nullptr);
    QAccessibleInterface* picture = nullptr;
    for (int i = 0; i < window->childCount(); ++i) {
        if (window->child(i)->object() == w->picture()) picture = window->child(i);
    }
    ASSERT_NE(picture, nullptr);
    int cellsFound = 0;
    for (int i = 0; i < picture->childCount(); ++i) {
        QAccessibleInterface* cell = picture->child(i);
        if (cell->object() != w->timeCell(20)) continue;
        ++cellsFound;
        // The slot speaks as a whole; its cell still shows only the time.
        EXPECT_EQ(cell->text(QAccessible::Name), "Group D, match 21, Norvessa 0, Ebonreach 3, 16-06 11.30");
        EXPECT_EQ(w->timeCell(20)->text(), "11.30");
        EXPECT_EQ(cell->text(QAccessible::Description), "Match 21 kick-off time");
        EXPECT_EQ(cell->rect().topLeft(), w->timeCell(20)->mapToGlobal(QPoint(0, 0)));
    }
    EXPECT_EQ(cellsFound, 1);
    EXPECT_GE(picture->childCount(), 4 * 64 + 5);
}

TEST_F(ScreenReaderTest, HearsEachSlotAndPressesPointsTable) {
    auto w = synchronisedWindow();
    EXPECT_EQ(accessibleName(w->timeCell(0)), "Group A, match 1, Valdoria 0, Kestrel Isles 1, 11-06 11.30");
    EXPECT_EQ(accessibleName(w->timeCell(40)),
              "Group F, match 41, Sable Reach, Zephyria, not played yet, 21-06 18.30");
    EXPECT_EQ(accessibleName(w->dateCell(40)), "21-06");  // the other cells keep their own texts

    QAccessibleInterface* button = QAccessible::queryAccessibleInterface(w->pointsTableButton());
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->role(), QAccessible::Button);
    EXPECT_EQ(button->text(QAccessible::Name), "Points Table");
    QAccessibleActionInterface* actions = button->actionInterface();
    ASSERT_NE(actions, nullptr);
    ASSERT_TRUE(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
    // A push button's press is Qt's animated click, which lands a moment later.
    actions->doAction(QAccessibleActionInterface::pressAction());
    QTRY_VERIFY(w->pointsWindow() != nullptr);

    // Before any feed, a slot says its number.
    FrmMain empty(settings());
    EXPECT_EQ(accessibleName(empty.timeCell(63)), "Final, match 64");
}

// The status line is a status bar; what a load brought is said by a notification inside it,
// and names it while the line shows nothing. Nothing of it is seen.
TEST_F(ScreenReaderTest, TheStatusLineIsAStatusBarThatSaysTheLoad) {
    auto w = synchronisedWindow();
    QAccessibleInterface* bar = QAccessible::queryAccessibleInterface(w->statusLine());
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->role(), QAccessible::StatusBar);
    EXPECT_EQ(w->statusLine()->text(), "");
    EXPECT_EQ(bar->text(QAccessible::Name), "Board loaded: 64 matches");
    ASSERT_EQ(bar->childCount(), 1);
    QAccessibleInterface* news = bar->child(0);
    EXPECT_EQ(news->role(), QAccessible::Notification);
    EXPECT_EQ(news->text(QAccessible::Name), "Board loaded: 64 matches");
    EXPECT_EQ(news->parent()->object(), w->statusLine());
    EXPECT_EQ(bar->indexOfChild(news), 0);
}

}  // namespace
}  // namespace calvora
