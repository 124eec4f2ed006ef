// A dark desktop theme: the board, the details and the points page keep their own colours.
#include <gtest/gtest.h>

#include <QPalette>

#include "tests/windowtestbase.h"

namespace calvora {
namespace {

using DarkThemeTest = WindowTest;

// Swaps in a dark application palette, then checks that the board's cells, score boxes,
// instruction text, details and points page still use black text. The score boxes must also keep a
// white background.
TEST_F(DarkThemeTest, DarkDesktopThemeDoesNotReachTheBoardOrThePage) {
    const QPalette light = QApplication::palette();
    QPalette dark = light;
    for (auto role : {QPalette::Window, QPalette::Base, QPalette::Button})
        dark.setColor(role, QColor(30, 30, 30));
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        dark.setColor(role, QColor(230, 230, 230));
    }
    QApplication::setPalette(dark);
    // Puts the light palette back when the test leaves by any path, including an early ASSERT
    // return, so later tests do not start under the dark palette.
    struct Restore {
        QPalette palette;
        ~Restore() { QApplication::setPalette(palette); }
    } restore{light};

    // Built only after the dark palette is set, so every widget is created under it.
    auto w = synchronisedWindow();
    for (QLabel* cell : {(QLabel*)w->dateCell(0), (QLabel*)w->timeCell(0)}) {
        EXPECT_EQ(cell->palette().color(QPalette::WindowText), QColor(Qt::black));
    }
    for (QLabel* box : {(QLabel*)w->firstScoreBox(0), (QLabel*)w->secondScoreBox(0)}) {
        EXPECT_EQ(box->palette().color(QPalette::Window), QColor(Qt::white));
        EXPECT_EQ(box->palette().color(QPalette::WindowText), QColor(Qt::black));
    }
    EXPECT_EQ(w->instructionText()->palette().color(QPalette::WindowText), QColor(Qt::black));
    EXPECT_EQ(w->pointsTableButton()->palette().color(QPalette::WindowText), QColor(Qt::black));

    w->ShowMatchDetails(0);
    QLabel* details = w->detailsWindow()->detailsLabel();
    EXPECT_EQ(details->palette().color(QPalette::WindowText), QColor(Qt::black));

    QTest::mouseClick(w->pointsTableButton(), Qt::LeftButton);
    Form2* points = w->pointsWindow();
    // The spy is attached before waiting, and wait allows up to 5000 ms for built before the view
    // is inspected.
    QSignalSpy built(points, &Form2::built);
    ASSERT_TRUE(built.wait(5000));
    EXPECT_EQ(points->view()->palette().color(QPalette::Text), QColor(Qt::black));
    // The page's text is drawn dark: some pixel of the rendered table is near black.
    const QImage page = points->view()->viewport()->grab().toImage();
    // The palette alone does not prove the rendering. A pixel with a gray level below 60 of 255
    // counts as dark text, and both loops stop at the first such pixel.
    bool darkText = false;
    for (int y = 0; y < page.height() && !darkText; ++y) {
        for (int x = 0; x < page.width() && !darkText; ++x) darkText = qGray(page.pixel(x, y)) < 60;
    }
    EXPECT_TRUE(darkText);
}

}  // namespace
}  // namespace calvora
