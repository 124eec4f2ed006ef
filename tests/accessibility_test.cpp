// What a screen reader finds in each window: roles, actions, texts and the standings' tables.
#include <gtest/gtest.h>

#include <QSignalSpy>

#include <QApplication>

#include <QMenu>

#include <QAccessible>

#include "tests/windowtestbase.h"

namespace calvora {
namespace {

// Qt's accessible interface for an object, the one a screen reader gets; it can be null.
QAccessibleInterface* of(QObject* object) {
    return QAccessible::queryAccessibleInterface(object);
}

// Adds to the window test base the two ways the standings tests open the points window.
class AccessibilityTest : public WindowTest {
  protected:
    // Opens the points window from the board and waits for its standings.
    Form2* builtPointsWindow(FrmMain& board) {
        board.ShowPointsTable();
        Form2* points = board.pointsWindow();
        // EXPECT rather than ASSERT, since a gtest ASSERT cannot be used in a function that
        // returns a value; the null goes back for the test to assert on.
        EXPECT_NE(points, nullptr);
        if (!points) return nullptr;
        // The spy is attached only after ShowPointsTable returns, so this counts on the standings
        // being built afterwards, within the five seconds of the wait.
        QSignalSpy built(points, &Form2::built);
        EXPECT_TRUE(built.wait(5000));
        return points;
    }
    // The same, made the active window: its standings have the keyboard.
    Form2* activePointsWindow(FrmMain& board) {
        Form2* points = builtPointsWindow(board);
        if (!points) return nullptr;
        // hasFocus and the focused state that the keyboard tests check need an active window; a
        // window that never becomes active gives null.
        points->activateWindow();
        return QTest::qWaitForWindowActive(points) ? points : nullptr;
    }
};

TEST_F(AccessibilityTest, TheBoardIsAFrameAndEachSlotsStopAButton) {
    auto w = synchronisedWindow();
    QAccessibleInterface* window = of(w.get());
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->role(), QAccessible::Window);
    EXPECT_EQ(window->text(QAccessible::Name), "Calvora");

    QSignalSpy details(w.get(), &FrmMain::matchDetailsRequested);
    // Each slot's time cell is its one keyboard stop: a button whose only action is press.
    for (int k = 0; k < kSlotCount; ++k) {
        SCOPED_TRACE(k);
        QAccessibleInterface* stop = of(w->timeCell(k));
        ASSERT_NE(stop, nullptr);
        EXPECT_EQ(stop->role(), QAccessible::Button);
        ASSERT_NE(stop->actionInterface(), nullptr);
        EXPECT_EQ(stop->actionInterface()->actionNames(),
                  QStringList{QAccessibleActionInterface::pressAction()});
        // The other cells stay texts that nothing presses.
        for (BoardLabel* cell : {w->dateCell(k), w->firstScoreBox(k), w->secondScoreBox(k)}) {
            EXPECT_EQ(of(cell)->role(), QAccessible::StaticText);
            EXPECT_TRUE(of(cell)->actionInterface()->actionNames().isEmpty());
        }
    }
    // A push button's press is Qt's animated click, which lands a moment later.
    of(w->timeCell(16))->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    // Waited for, not counted at once, because the click lands later.
    ASSERT_TRUE(details.wait(2000));
    ASSERT_EQ(details.count(), 1);
    EXPECT_EQ(details.value(0).value(0).toInt(), 16);
    // Slot 16 is reported by its index, and the details window numbers matches from one: match 17.
    EXPECT_EQ(w->detailsWindow()->windowTitle(), "Match Number : 17");
}

TEST_F(AccessibilityTest, KnockoutSlotsSayTheirPlaceholdersInWordsAndTheBoardStaysAsItWas) {
    auto w = synchronisedWindow();
    // The date and time as the cells show them, which each spoken name ends with.
    const auto when = [&w](int k) { return w->dateCell(k)->text() + " " + w->timeCell(k)->text(); };
    // Slot 48 is match 49, the first of the round of 16: stage, number, both placeholders in
    // words, whether it was played, then the kick-off.
    EXPECT_EQ(of(w->timeCell(48))->text(QAccessible::Name),
              "Round of 16, match 49, group A winner, group B runner-up, not played yet, " + when(48));
    EXPECT_EQ(of(w->timeCell(56))->text(QAccessible::Name),
              "Quarter-final, match 57, winner of match 49, winner of match 50, not played yet, " + when(56));
    EXPECT_EQ(of(w->timeCell(62))->text(QAccessible::Name),
              "Third place, match 63, loser of match 61, loser of match 62, not played yet, " + when(62));
    EXPECT_EQ(of(w->timeCell(63))->text(QAccessible::Name),
              "Final, match 64, winner of match 61, winner of match 62, not played yet, " + when(63));
    // What the board shows is unchanged: a time in the time cell, nothing in unplayed scores.
    EXPECT_EQ(w->timeCell(48)->text(), w->timeCell(48)->text().left(5));
    EXPECT_EQ(w->firstScoreBox(48)->text(), "");
    EXPECT_EQ(w->secondScoreBox(48)->text(), "");
}

TEST_F(AccessibilityTest, DetailsHaveTheFocusAndAreReadWholeThenLineByLine) {
    auto w = synchronisedWindow();
    w->ShowMatchDetails(1);
    Form1* details = w->detailsWindow();
    ASSERT_NE(details, nullptr);
    DetailsLabel* text = details->detailsLabel();
    // The focus is on the text itself, so a screen reader starts inside it as the dialog opens.
    EXPECT_EQ(details->focusWidget(), text);

    QAccessibleInterface* window = of(details);
    EXPECT_EQ(window->role(), QAccessible::Dialog);
    EXPECT_EQ(window->text(QAccessible::Name), "Match Number : 2");
    // Said as the dialog opens: the match with its stage, then the whole text without the blank
    // lines.
    const QString allShown = text->text();
    const QString shownText = allShown.left(allShown.size() - 3);  // no notes: three breaks end it
    // Confirms that reading: the shown text plus three line breaks gives back the whole label
    // text.
    ASSERT_EQ(shownText + "\n\n\n", allShown);
    EXPECT_EQ(window->text(QAccessible::Description),
              "Group A, match 2\n" + shownText.split('\n', Qt::SkipEmptyParts).join('\n'));
    EXPECT_TRUE(window->text(QAccessible::Description).startsWith("Group A, match 2\nMatch Number : 2\nVenue :"));

    QAccessibleInterface* field = of(text);
    // The text is named for its match; its empty last lines are not read.
    EXPECT_EQ(field->text(QAccessible::Name), "Group A, match 2");
    EXPECT_EQ(field->role(), QAccessible::EditableText);
    EXPECT_TRUE(field->state().readOnly);
    EXPECT_TRUE(field->state().multiLine);
    EXPECT_TRUE(field->state().focusable);
    QAccessibleTextInterface* lines = field->textInterface();
    ASSERT_NE(lines, nullptr);
    // The text interface counts only the shown text, without the closing breaks, and its caret
    // starts at 0.
    EXPECT_EQ(lines->characterCount(), shownText.size());
    EXPECT_EQ(lines->text(0, lines->characterCount()), shownText);
    EXPECT_EQ(lines->cursorPosition(), 0);

    // Each line with its line break, as screen readers read it.
    const QStringList shownLines = shownText.split('\n');
    // The line at the caret as LineBoundary gives it, with its closing break; start and end are
    // filled but not checked.
    const auto lineAtCaret = [lines] {
        int start = 0, end = 0;
        return lines->textAtOffset(lines->cursorPosition(), QAccessible::LineBoundary, &start,
                                   &end);
    };
    EXPECT_EQ(lineAtCaret(), shownLines[0] + "\n");
    // Down and Up move the caret a line at a time, and the line read follows it.
    QTest::keyClick(text, Qt::Key_Down);
    EXPECT_EQ(lineAtCaret(), shownLines[1] + "\n");
    QTest::keyClick(text, Qt::Key_Down);
    EXPECT_EQ(lineAtCaret(), shownLines[2] + "\n");
    QTest::keyClick(text, Qt::Key_Up);
    EXPECT_EQ(lineAtCaret(), shownLines[1] + "\n");
    int start = 0, end = 0;
    // From the second line, the line before is the first, starting at offset 0, and the line after
    // is the third.
    EXPECT_EQ(
        lines->textBeforeOffset(lines->cursorPosition(), QAccessible::LineBoundary, &start, &end),
        shownLines[0] + "\n");
    EXPECT_EQ(start, 0);
    EXPECT_EQ(
        lines->textAfterOffset(lines->cursorPosition(), QAccessible::LineBoundary, &start, &end),
        shownLines[2] + "\n");
    QTest::keyClick(text, Qt::Key_End, Qt::ControlModifier);
    // Ctrl+End puts the caret past the last character; Down there moves nothing.
    EXPECT_EQ(lines->cursorPosition(), shownText.size());
    QTest::keyClick(text, Qt::Key_Down);
    EXPECT_EQ(lines->cursorPosition(), shownText.size());
    EXPECT_EQ(lineAtCaret(), shownLines[3]);  // the pairing, the last line read
    QTest::keyClick(text, Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(lines->cursorPosition(), 0);
    // Ctrl+Home goes back to 0, and Up on the first line stays there.
    QTest::keyClick(text, Qt::Key_Up);
    EXPECT_EQ(lines->cursorPosition(), 0);

    // Escape still closes the window from its text.
    QPointer<Form1> guard(details);
    QTest::keyClick(text, Qt::Key_Escape);
    // Deferred deletions are sent at once so that the closed window is destroyed, and the guard
    // nulled, before the check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(guard.isNull());
}

TEST_F(AccessibilityTest, StandingsAreATablePerGroupWithHeaders) {
    auto w = synchronisedWindow();
    Form2* points = builtPointsWindow(*w);
    ASSERT_NE(points, nullptr);
    StandingsView* view = points->view();
    // The standings view, not a button, has the focus when the window opens.
    EXPECT_EQ(points->focusWidget(), view);
    EXPECT_EQ(of(points)->role(), QAccessible::Dialog);
    EXPECT_EQ(of(points)->text(QAccessible::Name), "Points Table");

    QAccessibleInterface* standings = of(view);
    EXPECT_EQ(standings->role(), QAccessible::Pane);
    EXPECT_EQ(standings->text(QAccessible::Name), "Standings");
    ASSERT_EQ(standings->childCount(), 16);  // eight groups: a heading and a table each
    for (int g = 0; g < 8; ++g) {
        SCOPED_TRACE(g);
        // Children alternate: group g's heading is at 2g and its table at 2g+1, so Group C's table
        // is child 5.
        QAccessibleInterface* heading = standings->child(2 * g);
        QAccessibleInterface* table = standings->child(2 * g + 1);
        ASSERT_NE(heading, nullptr);
        ASSERT_NE(table, nullptr);
        const QString group = QString("Group ") + QChar('A' + g);
        EXPECT_EQ(heading->role(), QAccessible::Heading);
        EXPECT_EQ(heading->text(QAccessible::Name), group);
        EXPECT_EQ(table->role(), QAccessible::Table);
        EXPECT_EQ(table->text(QAccessible::Name), group);
        EXPECT_EQ(standings->indexOfChild(table), 2 * g + 1);
        EXPECT_EQ(table->parent(), standings);
        ASSERT_NE(table->tableInterface(), nullptr);
        EXPECT_EQ(table->tableInterface()->rowCount(), 4);
        EXPECT_EQ(table->tableInterface()->columnCount(), 8);
        // Forty children: the eight column headers and the 32 cells of four rows by eight columns.
        EXPECT_EQ(table->childCount(), 8 * 5);
    }

    // Child 1 is Group A's table, after its heading at 0.
    QAccessibleInterface* groupA = standings->child(1);
    QAccessibleTableInterface* table = groupA->tableInterface();
    QStringList headers;
    for (int c = 0; c < 8; ++c) {
        // The first eight children of a table are its column headers; each matches the table's
        // column description.
        headers << groupA->child(c)->text(QAccessible::Name);
        EXPECT_EQ(groupA->child(c)->role(), QAccessible::ColumnHeader);
        EXPECT_EQ(table->columnDescription(c), headers.last());
    }
    EXPECT_EQ(headers, QStringList({"Team", "Played", "Won", "Draw", "Lost", "Goals For",
                                    "Goals Against", "Points"}));
    QStringList valdoria;
    for (int c = 0; c < 8; ++c) valdoria << table->cellAt(0, c)->text(QAccessible::Name);
    // Row 0 of Group A is Valdoria, with 6 points in the last column.
    EXPECT_EQ(valdoria, QStringList({"Valdoria", "3", "2", "0", "1", "3", "2", "6"}));
    EXPECT_EQ(table->rowDescription(0), "Valdoria");

    // "Valdoria, Points, 6": the cell with its row and column headers.
    QAccessibleInterface* points6 = table->cellAt(0, 7);
    EXPECT_EQ(points6->role(), QAccessible::Cell);
    // The headers come first, so row 0's cell in column 7 is child 8 + 7 = 15.
    EXPECT_EQ(groupA->indexOfChild(points6), 8 + 7);
    EXPECT_EQ(groupA->child(8 + 7), points6);
    QAccessibleTableCellInterface* cell = points6->tableCellInterface();
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->rowIndex(), 0);
    EXPECT_EQ(cell->columnIndex(), 7);
    EXPECT_EQ(cell->table(), groupA);
    ASSERT_EQ(cell->columnHeaderCells().size(), 1);
    EXPECT_EQ(cell->columnHeaderCells()[0]->text(QAccessible::Name), "Points");
    ASSERT_EQ(cell->rowHeaderCells().size(), 1);
    // The group with the team, for a screen reader's "where am I".
    EXPECT_EQ(cell->rowHeaderCells()[0]->text(QAccessible::Name), "Valdoria, Group A");
    EXPECT_EQ(cell->rowHeaderCells()[0]->role(), QAccessible::RowHeader);
    // The row header, like the cell, has the table as its parent, and the cell has a screen area.
    EXPECT_EQ(cell->rowHeaderCells()[0]->parent(), groupA);
    EXPECT_EQ(points6->parent(), groupA);
    EXPECT_FALSE(points6->rect().isEmpty());
}

TEST_F(AccessibilityTest, ArrowKeysMoveTheFocusThroughTheStandings) {
    auto w = synchronisedWindow();
    Form2* points = activePointsWindow(*w);
    ASSERT_NE(points, nullptr);
    StandingsView* view = points->view();
    ASSERT_TRUE(view->hasFocus());
    const auto focused = [view] {
        QAccessibleInterface* cell = of(view)->focusChild();
        if (!cell || !cell->state().focused) return QString("<none>");
        QAccessibleInterface* table = cell->tableCellInterface()->table();
        return table->text(QAccessible::Name) + ": " +
               cell->tableCellInterface()->rowHeaderCells()[0]->text(QAccessible::Name) + ", " +
               cell->tableCellInterface()->columnHeaderCells()[0]->text(QAccessible::Name) + ", " +
               cell->text(QAccessible::Name);
    };
    // The view starts on Group A's first cell, the team name.
    EXPECT_EQ(focused(), "Group A: Valdoria, Group A, Team, Valdoria");
    QTest::keyClick(view, Qt::Key_End);
    // End goes to the row's last column, Left goes one column back, and Down one row with the
    // column kept.
    EXPECT_EQ(focused(), "Group A: Valdoria, Group A, Points, 6");
    QTest::keyClick(view, Qt::Key_Left);
    EXPECT_EQ(focused(), "Group A: Valdoria, Group A, Goals Against, 2");
    QTest::keyClick(view, Qt::Key_Down);
    EXPECT_EQ(focused(), "Group A: Kestrel Isles, Group A, Goals Against, 2");
    // From row 1, three Downs reach rows 2 and 3, then cross into Group B's first row, still in
    // column 6; a Cell is group, row, column.
    for (int i = 0; i < 3; ++i) QTest::keyClick(view, Qt::Key_Down);
    EXPECT_EQ(focused().left(9), "Group B: ");
    EXPECT_EQ(view->currentCell(), (StandingsView::Cell{1, 0, 6}));
    QTest::keyClick(view, Qt::Key_Up);
    // Up from a group's first row goes to the previous group's last row, keeping the column.
    EXPECT_EQ(view->currentCell(), (StandingsView::Cell{0, 3, 6}));
    QTest::keyClick(view, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(view->currentCell(), (StandingsView::Cell{7, 3, 7}));
    // At the last cell of the last group, Down and Right stay where they are.
    QTest::keyClick(view, Qt::Key_Down);
    QTest::keyClick(view, Qt::Key_Right);
    EXPECT_EQ(view->currentCell(), (StandingsView::Cell{7, 3, 7}));
    QTest::keyClick(view, Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(view->currentCell(), (StandingsView::Cell{0, 0, 0}));

    // The page and the file are what they were: the keys move nothing on it.
    EXPECT_TRUE(view->textCursor().selectedText().isEmpty());
    EXPECT_TRUE(view->toPlainText().contains("Goals Against"));
}

// Page Down and Page Up go a group's table at a time, keeping the column; F5 keeps the reader's
// group, row and column.
TEST_F(AccessibilityTest, GroupKeysAndF5KeepTheReadersPlace) {
    auto w = synchronisedWindow();
    Form2* points = activePointsWindow(*w);
    ASSERT_NE(points, nullptr);
    StandingsView* view = points->view();
    // Each key with the cell it must reach, starting from Group A's first cell. PageDown and
    // PageUp land on row 0 of the next or previous group in the same column, as the step from
    // {2,1,1} to {1,0,1} shows, and PageUp in Group A stays.
    const struct {
        Qt::Key key;
        StandingsView::Cell to;
    } keys[] = {
        {Qt::Key_Right, {0, 0, 1}}, {Qt::Key_PageDown, {1, 0, 1}}, {Qt::Key_PageDown, {2, 0, 1}},
        {Qt::Key_Down, {2, 1, 1}},  {Qt::Key_PageUp, {1, 0, 1}},   {Qt::Key_PageUp, {0, 0, 1}},
        {Qt::Key_PageUp, {0, 0, 1}},
    };
    for (const auto& k : keys) {
        QTest::keyClick(view, k.key);
        EXPECT_EQ(view->currentCell(), k.to) << "after key " << k.key;
    }
    QTest::keyClick(view, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(view, Qt::Key_PageDown);
    EXPECT_EQ(view->currentCell(), (StandingsView::Cell{7, 3, 7}));  // no group after the last
    // The focused accessible child follows the view's cell, here into Group H, the eighth.
    QAccessibleInterface* cell = of(view)->focusChild();
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->tableCellInterface()->table()->text(QAccessible::Name), "Group H");

    // Group C's third team, its goals against; F5 builds the table anew and stays there.
    view->setCurrentCell({2, 2, 6});
    // Attached before F5, because the rebuild signals built when it is done.
    QSignalSpy built(points, &Form2::built);
    QTest::keyClick(points, Qt::Key_F5);
    ASSERT_TRUE(built.wait(5000));
    EXPECT_EQ(view->currentCell(), (StandingsView::Cell{2, 2, 6}));
    cell = of(view)->focusChild();
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->tableCellInterface()->table()->text(QAccessible::Name), "Group C");
    // After the rebuild the cell is still focused for the screen reader, not only current in the
    // view.
    EXPECT_TRUE(cell->state().focused);
}

// The maker's link is the keyboard stop after Points Table: a link that Return opens. Shift+F10
// opens the context menu as the Menu key does, its first item chosen so that it is heard.
TEST_F(AccessibilityTest, MakersLinkIsAStopAndShiftF10OpensTheMenu) {
    auto w = synchronisedWindow();
    // Backtab from the board's starting focus goes back to the link.
    QTest::keyClick(w.get(), Qt::Key_Backtab);
    EXPECT_EQ(w->focusWidget(), w->creditHotspot());
    QAccessibleInterface* link = of(w->creditHotspot());
    EXPECT_EQ(link->role(), QAccessible::Link);
    EXPECT_EQ(link->text(QAccessible::Name), "Maker's home page");
    QTest::keyClick(w->focusWidget(), Qt::Key_Return);
    // Return on the link opens the maker's page once, as recorded in openedLinks; the accessible
    // press then adds a second.
    EXPECT_EQ(openedLinks, QStringList{"https://calvora.example/"});
    ASSERT_NE(link->actionInterface(), nullptr);
    link->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(openedLinks.size(), 2);
    // Tab order: Points Table, the link, then the first slot's time cell.
    QTest::keyClick(w->focusWidget(), Qt::Key_Backtab);
    EXPECT_EQ(w->focusWidget(), w->pointsTableButton());
    QTest::keyClick(w->focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(w->focusWidget(), w->creditHotspot());
    QTest::keyClick(w->focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(w->focusWidget(), w->timeCell(0));

    // The unique ids of the menus' first items, to show that each opening has a fresh one.
    QList<QAccessible::Id> items;
    for (int time = 0; time < 2; ++time) {
        SCOPED_TRACE(time);
        QTest::keyClick(w->focusWidget(), Qt::Key_F10, Qt::ShiftModifier);
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        // The first item is already active, so a screen reader says it as the menu opens.
        EXPECT_EQ(menu->activeAction(), menu->actions().value(0));
        EXPECT_EQ(menu->activeAction()->text(), "Save calendar...");
        // Heard the second time too: the item speaks for this menu, not the one closed before.
        QAccessibleInterface* item = of(menu)->child(0);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->text(QAccessible::Name), "Save calendar...");
        EXPECT_EQ(item->parent()->object(), menu);
        // An id seen before would mean an item of the closed menu answers for this one.
        EXPECT_FALSE(items.contains(QAccessible::uniqueId(item)));
        items << QAccessible::uniqueId(item);
        menu->close();
        // Waits until the popup is gone, then sends deferred deletions so the closed menu is
        // destroyed before the next opening.
        ASSERT_TRUE(QTest::qWaitFor([] { return !QApplication::activePopupWidget(); }, 2000));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

}  // namespace
}  // namespace calvora
