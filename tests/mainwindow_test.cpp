/*
 * Builds the main board window FrmMain from test settings and checks what a user sees and can do.
 * This covers its fixed size and centred place, each label's geometry, font and colours before and
 * after load(), and the artwork file it writes or reuses. It also covers its single feed
 * synchronisation and how clicks turn into signals. load() prepares the artwork, arms the start-up
 * synchronisation timer and returns any file failure as a FileOutcome. The WindowTest fixture
 * supplies settings, a directory, a test HTTP server and the list of links opened.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPointer>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "core/boardlayout.h"
#include "platform/programfiles.h"
#include "tests/windowtestbase.h"
#include "ui/windows.h"

namespace calvora {
namespace {

using MainWindowTest = WindowTest;

// Checks one label's geometry and font. The family is compared without case because the board's
// expectations spell Verdana both with and without a capital.
void expectLabel(QWidget* label, QRect geometry, const char* family, qreal points, bool bold) {
    SCOPED_TRACE(label->objectName().toStdString());
    EXPECT_EQ(label->geometry(), geometry);
    EXPECT_EQ(label->font().family().toLower(), QString::fromLatin1(family).toLower());
    EXPECT_DOUBLE_EQ(label->font().pointSizeF(), points);
    EXPECT_EQ(label->font().bold(), bold);
}

// The label's own ground and text colours, as its palette holds them.
QColor background(QWidget* label) {
    return label->palette().color(QPalette::Window);
}
QColor text(QWidget* label) {
    return label->palette().color(QPalette::WindowText);
}
// Whether the label paints its background (board labels do it themselves; a stop always does).
bool opaque(QWidget* label) {
    // For board labels and stops an autoFillBackground flag counts against being opaque; any other
    // label is opaque only through that flag.
    if (auto* boardLabel = qobject_cast<BoardLabel*>(label)) {
        return boardLabel->isFilled() && !label->autoFillBackground();
    }
    if (qobject_cast<BoardStop*>(label)) return !label->autoFillBackground();
    return label->autoFillBackground();
}

// With a 1920x1080 work area and the 1000x725 window, x is (1920-1000)/2 = 460 and y is
// (1080-725)/2 = 177.5, giving 177. With a top panel the area starts at y 32, so y is 32 + 5 = 37.
// When the area is shorter than the window (680), y stays at its top. When it is also narrower
// (800), x stays at its left edge, keeping the title bar reachable.
TEST(CentredTopLeft, HalvesTheSpareRoomAndKeepsTheTitleBarInTheWorkArea) {
    const struct {
        QRect workArea;
        QPoint topLeft;
    } cases[] = {
        {{0, 0, 1920, 1080}, {460, 177}}, {{1920, 0, 1280, 1024}, {2060, 149}},
        {{0, 32, 1366, 736}, {183, 37}},  // a top panel
        {{0, 0, 1280, 680}, {140, 0}},    // a bottom panel: the window starts at the top
        {{0, 0, 800, 600}, {0, 0}},       {{10, 27, 1014, 543}, {17, 27}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.workArea.height());
        EXPECT_EQ(CentredTopLeft(c.workArea, QSize(1000, 725)), c.topLeft);
    }
}

TEST_F(MainWindowTest, WindowFrameSizeAndPlace) {
    FrmMain w(settings());
    ASSERT_TRUE(w.load());
    // Placed during start-up, before any frame exists.
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // Before show() the position is already the centred point for the 1000x725 client size, taken
    // from the primary screen's full geometry.
    EXPECT_EQ(w.pos(), CentredTopLeft(screen, QSize(1000, 725)));
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    // A short wait lets pending window events arrive before the frame geometry is compared.
    QTest::qWait(20);
    EXPECT_EQ(w.windowTitle(), "Calvora");
    // A normal application window, for the task bar and the window switcher.
    EXPECT_EQ(w.windowFlags() & Qt::WindowType_Mask, Qt::Window);
    EXPECT_TRUE(w.windowFlags().testFlag(Qt::WindowCloseButtonHint));
    EXPECT_FALSE(w.windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(w.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_TRUE(w.testAttribute(Qt::WA_QuitOnClose));
    // Equal minimum and maximum sizes fix the window's size, in line with the absent maximize
    // button.
    EXPECT_EQ(w.minimumSize(), w.maximumSize());
    // The whole board in the client area, the frame around it, centred with it.
    EXPECT_EQ(w.size(), QSize(1000, 725));
    // Once a frame exists, the frame, not the client area, is centred.
    EXPECT_EQ(w.frameGeometry().topLeft(), CentredTopLeft(screen, w.frameGeometry().size()));
    EXPECT_EQ(w.boardScroll(), nullptr);  // room for the whole board: nothing scrolls
    // The windows' icon is the one the desktop shows for the installed program.
    const QImage installedIcon(QStringLiteral(CALVORA_INSTALLED_ICON));
    // The installed icon must be 64x64 for the pixel comparison below to be meaningful.
    ASSERT_EQ(installedIcon.size(), QSize(64, 64));
    // Both images are converted to RGB32 so only colour values are compared, not alpha or storage
    // format.
    EXPECT_EQ(w.windowIcon().pixmap(64, 64).toImage().convertToFormat(QImage::Format_RGB32),
              installedIcon.convertToFormat(QImage::Format_RGB32));
    EXPECT_EQ(w.picture()->geometry(), QRect(0, 0, 1000, 725));
}

// Every control is built in the looks it keeps: start-up only adds the artwork under them.
TEST_F(MainWindowTest, BoardIsBuiltInTheLooksItKeeps) {
    FrmMain w(settings());

    // The ground colour of date and time cells; score boxes use the desktop palette's Base colour
    // instead.
    const QColor board(234, 254, 155);
    const QColor white = QGuiApplication::palette().color(QPalette::Base);
    auto qrect = [](const Rect& r) { return QRect(r.x, r.y, r.width, r.height); };
    // Every slot where the board layout puts it (the layout's own tests pin the figures).
    for (int slot = 0; slot < kSlotCount; ++slot) {
        SCOPED_TRACE(slot);
        const SlotGeometry g = SlotLayout(slot);
        expectLabel(w.dateCell(slot), qrect(g.date), "Arial", 8.25, true);
        expectLabel(w.timeCell(slot), qrect(g.time), "Arial", 8.25, true);
        expectLabel(w.firstScoreBox(slot), qrect(g.score1), "verdana", 7, true);
        expectLabel(w.secondScoreBox(slot), qrect(g.score2), "verdana", 7, true);
        QLabel* date = w.dateCell(slot);
        BoardStop* time = w.timeCell(slot);
        // Both cells are children of the picture label, so their rectangles are in board
        // coordinates.
        for (QWidget* cell : {static_cast<QWidget*>(date), static_cast<QWidget*>(time)}) {
            EXPECT_EQ(background(cell), board);
            EXPECT_TRUE(opaque(cell));
            EXPECT_EQ(cell->parentWidget(), w.picture());
        }
        EXPECT_EQ(date->frameShape(), QFrame::NoFrame);
        EXPECT_EQ(date->alignment(), Qt::AlignCenter);
        EXPECT_TRUE(date->text().isEmpty());
        EXPECT_FALSE(time->isBordered());
        EXPECT_TRUE(time->text().isEmpty());
        // Score boxes are white with a 1-pixel black box frame and stay empty until a feed fills
        // them.
        for (QLabel* box : {(QLabel*)w.firstScoreBox(slot), (QLabel*)w.secondScoreBox(slot)}) {
            EXPECT_EQ(background(box), white);
            EXPECT_EQ(text(box), QColor(0, 0, 0));
            EXPECT_EQ(box->frameShape(), QFrame::Box);
            EXPECT_EQ(box->lineWidth(), 1);
            EXPECT_EQ(box->alignment(), Qt::AlignCenter);
            EXPECT_TRUE(box->isEnabled());
            EXPECT_TRUE(box->text().isEmpty());
        }
    }

    // The patch already carries its letter and colours before load().
    QLabel* patch = w.groupLetterPatch();
    expectLabel(patch, {810, 291, 13, 12}, "Arial", 8.25, true);
    EXPECT_EQ(patch->text(), "H");
    EXPECT_EQ(background(patch), QColor(255, 197, 17));
    EXPECT_EQ(text(patch), QColor(63, 36, 0));
    EXPECT_TRUE(opaque(patch));

    BoardStop* button = w.pointsTableButton();
    expectLabel(button, {343, 637, 104, 40}, "Arial", 8.25, true);
    // The button text begins with an empty line, which puts Points Table on the second line of the
    // 40-pixel-high button.
    EXPECT_EQ(button->text().split('\n'), QStringList({"", "Points Table"}));
    EXPECT_EQ(background(button), QColor(255, 116, 0));
    EXPECT_TRUE(button->isBordered());
    EXPECT_EQ(button->toolTip(), "Click here to view the current Point Table");

    QLabel* instruction = w.instructionText();
    expectLabel(instruction, {281, 80, 349, 32}, "Arial", 6.75, true);
    EXPECT_EQ(
        instruction->text().split('\n'),
        QStringList({"* Click on the score boxes of each game with scores to view match details",
                     "All times given are in your current local timezone"}));
    // The instruction text is transparent, so the artwork shows around its words.
    EXPECT_FALSE(opaque(instruction));

    QLabel* status = w.statusLine();
    expectLabel(status, {313, 41, 352, 31}, "Verdana", 11.25, true);
    EXPECT_EQ(text(status), QColor(192, 0, 0));
    EXPECT_TRUE(status->text().isEmpty());
    EXPECT_FALSE(opaque(status));

    // The credit hotspot is an empty, transparent area over the artwork; a click on it asks for a
    // link to be opened.
    QLabel* credit = w.creditHotspot();
    EXPECT_EQ(credit->geometry(), QRect(464, 680, 169, 17));
    EXPECT_TRUE(credit->text().isEmpty());
    EXPECT_FALSE(opaque(credit));

    // After load(), a sample of the same properties is checked again, to show load() adds the
    // artwork without restyling controls.
    ASSERT_TRUE(w.load());
    EXPECT_EQ(w.dateCell(0)->frameShape(), QFrame::NoFrame);
    EXPECT_EQ(w.firstScoreBox(0)->alignment(), Qt::AlignCenter);
    EXPECT_EQ(w.pointsTableButton()->text().split('\n'), QStringList({"", "Points Table"}));
    EXPECT_EQ(background(w.groupLetterPatch()), QColor(255, 197, 17));

    // What is drawn: the cells on the board's colour over the artwork's printed date and time,
    // white score boxes inside their border, the patch on the bar colour, the button orange.
    const QImage shown = w.grab().toImage();
    // Maps a point in a label's own coordinates to the window's, since the grabbed image covers
    // the whole window.
    auto at = [&](QWidget* label, int x, int y) {
        return QColor(shown.pixel(label->mapTo(&w, QPoint(x, y))));
    };
    // Slots 0, 20 and 63 sample the first, a middle and the last slot.
    for (int slot : {0, 20, 63}) {
        EXPECT_EQ(at(w.dateCell(slot), 1, 1), board) << slot;
        EXPECT_EQ(at(w.timeCell(slot), w.timeCell(slot)->width() - 2, 1), board) << slot;
        EXPECT_EQ(at(w.firstScoreBox(slot), 8, 2), white) << slot;
        EXPECT_EQ(at(w.firstScoreBox(slot), 0, 8), QColor(0, 0, 0)) << slot;  // the border
    }
    EXPECT_EQ(at(patch, 0, 0), QColor(255, 197, 17));
    EXPECT_EQ(at(button, 2, 2), QColor(255, 116, 0));

    // load() arms the start-up synchronisation as a single-shot 1000 ms timer, still pending here.
    EXPECT_TRUE(w.syncTimer()->isActive());
    EXPECT_TRUE(w.syncTimer()->isSingleShot());
    EXPECT_EQ(w.syncTimer()->interval(), 1000);
    // A local offset text is already set after load().
    EXPECT_FALSE(w.offsetText().empty());
}

// Settings built from 120.0 turn every Arial or Verdana label into Arial 7 while geometries stay
// as at the default. The score boxes, already verdana 7, keep their font, and the picture label's
// family becomes Arial.
TEST_F(MainWindowTest, OtherScreenScaleGivesArialSevenAndKeepsPositions) {
    FrmMain w(settings(120.0));
    ASSERT_TRUE(w.load());
    expectLabel(w.statusLine(), {313, 41, 352, 31}, "Arial", 7, true);
    expectLabel(w.dateCell(20), {809, 200, 33, 16}, "Arial", 7, true);
    expectLabel(w.timeCell(63), {751, 600, 65, 21}, "Arial", 7, true);
    expectLabel(w.groupLetterPatch(), {810, 291, 13, 12}, "Arial", 7, true);
    expectLabel(w.pointsTableButton(), {343, 637, 104, 40}, "Arial", 7, true);
    expectLabel(w.instructionText(), {281, 80, 349, 32}, "Arial", 7, true);
    expectLabel(w.firstScoreBox(48), {158, 519, 17, 17}, "verdana", 7, true);
    expectLabel(w.secondScoreBox(0), {185, 160, 17, 17}, "verdana", 7, true);
    EXPECT_EQ(w.picture()->font().family(), "Arial");
    EXPECT_EQ(text(w.statusLine()), QColor(192, 0, 0));
}

TEST_F(MainWindowTest, ArtworkFileWrittenWhenMissingAndLeftAloneWhenPresent) {
    // The artwork is the resource with type CUSTOM and id 101; the test cannot proceed without it.
    const QByteArray resource = ResourceBytes("CUSTOM", 101).value_or(QByteArray());
    ASSERT_FALSE(resource.isEmpty());
    {
        FrmMain w(settings());
        ASSERT_TRUE(w.load());
        // With no file present, load() writes the resource bytes unchanged as the directory's only
        // file, and the picture is 1000x700.
        QFile written(w.artworkPath());
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        EXPECT_EQ(written.readAll(), resource);
        EXPECT_EQ(w.picture()->pixmap().size(), QSize(1000, 700));
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList({"kelinterface.jpg"}));
    }
    {
        // Another picture in its place becomes the background, untouched.
        QImage other(640, 480, QImage::Format_RGB32);
        other.fill(Qt::blue);
        ASSERT_TRUE(other.save(dir.filePath("kelinterface.jpg"), "PNG"));
        QFile file(dir.filePath("kelinterface.jpg"));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray before = file.readAll();
        FrmMain w(settings());
        ASSERT_TRUE(w.load());
        EXPECT_EQ(w.picture()->pixmap().size(), QSize(640, 480));
        // Seek back because the first readAll left the position at the end of the file.
        file.seek(0);
        EXPECT_EQ(file.readAll(), before);
    }
}

// A screen without scaling shows the artwork file as read; the drawing at twice the pixels is
// not read, and nothing but the artwork file is written.
TEST_F(MainWindowTest, AtOneDevicePixelTheArtworkIsTheFilesPictureAlone) {
    // The test assumes an unscaled primary screen and stops here otherwise.
    ASSERT_EQ(QGuiApplication::primaryScreen()->devicePixelRatio(), 1);
    FrmMain w(settings());
    ASSERT_TRUE(w.load());
    const QPixmap picture = w.picture()->pixmap();
    EXPECT_EQ(picture.devicePixelRatio(), 1);
    // At ratio 1 the pixmap has the board's full size in pixels and equals the artwork file
    // decoded on its own.
    EXPECT_EQ(picture.size(), QSize(kBoardWidth, kBoardHeight));
    EXPECT_EQ(picture.toImage().convertToFormat(QImage::Format_RGB32),
              QImage(w.artworkPath()).convertToFormat(QImage::Format_RGB32));
    // AllEntries with NoDotAndDotDot lists directories too, so no folder was created either.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList({"kelinterface.jpg"}));
}

// An empty artwork file fails as CannotRead with the file named in the description. Start-up stops
// without arming the synchronisation timer, and the file keeps size 0.
TEST_F(MainWindowTest, UnusableArtworkEndsStartUpWithAMessage) {
    const QString path = dir.filePath("kelinterface.jpg");
    {
        QFile empty(path);
        ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    }
    FrmMain damaged(settings());
    const FileOutcome error = damaged.load();
    EXPECT_EQ(error.kind, FileFailure::CannotRead);
    EXPECT_NE(error.description.find("kelinterface.jpg"), std::string::npos) << error.description;
    EXPECT_FALSE(damaged.syncTimer()->isActive());
    EXPECT_EQ(QFileInfo(path).size(), 0);  // never repaired behind the user's back

    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(QDir(dir.path()).mkdir("kelinterface.jpg"));  // cannot be written over
    FrmMain blocked(settings());
    const FileOutcome writeError = blocked.load();
    // A directory under the artwork's name cannot be replaced, so writing fails as CannotWrite.
    EXPECT_EQ(writeError.kind, FileFailure::CannotWrite);
    EXPECT_NE(writeError.description.find("kelinterface.jpg"), std::string::npos)
        << writeError.description;
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList());  // no half-written file
}

TEST_F(MainWindowTest, SynchronisesTheWholeFeedOnce) {
    // synchronisedWindow() gives a window that has finished its first synchronisation against the
    // sample feed. All 64 slots hold a kick-off time, and slot 39 has a score while slot 40 has
    // none.
    auto w = synchronisedWindow();
    EXPECT_EQ(w->statusLine()->text(), "");
    EXPECT_EQ(w->dateCell(0)->text(), "11-06");
    EXPECT_EQ(w->timeCell(0)->text(), "11.30");
    EXPECT_EQ(w->dateCell(63)->text(), "09-07");
    EXPECT_EQ(w->timeCell(63)->text(), "18.30");
    EXPECT_EQ(w->firstScoreBox(0)->text(), "0");
    EXPECT_EQ(w->secondScoreBox(0)->text(), "1");
    EXPECT_EQ(w->firstScoreBox(39)->text().isEmpty(), false);
    EXPECT_EQ(w->firstScoreBox(40)->text(), "");
    for (int k = 0; k < 64; ++k) EXPECT_FALSE(w->timeCell(k)->text().isEmpty()) << k;
    EXPECT_EQ(w->matches().size(), 64u);
    EXPECT_FALSE(w->syncTimer()->isActive());
    // Nothing starts a second synchronisation.
    w->syncTimer()->start(0);
    QTest::qWait(100);
    EXPECT_EQ(server.requestCount(), 1);
}

TEST_F(MainWindowTest, StaysResponsiveDuringTheDownloadAndCanBeClosed) {
    // The server stalls the feed at its start, so the synchronisation stays open for the whole
    // test. feedTimeoutMs is raised to 10000 so a timeout does not end it first.
    server.route(kMatchesFeedPath, {200, {}, {}, HttpTestServer::Behaviour::StallAtStart});
    MainWindowSettings s = settingsWithoutStartDelay();
    s.feedTimeoutMs = 10000;
    // The QPointer turns null once WA_DeleteOnClose deletes the window, which is how the test sees
    // that closing mid-download completes.
    QPointer<FrmMain> w = new FrmMain(s);
    w->setAttribute(Qt::WA_DeleteOnClose);
    ASSERT_TRUE(w->load());
    w->show();
    QTRY_VERIFY_WITH_TIMEOUT(w->isSynchronising(), 3000);
    EXPECT_EQ(w->statusLine()->text(), "Please Wait. Synchronizing Game Info...");
    // A click in the meantime finds no match data yet, and is still answered.
    QSignalSpy details(w.data(), &FrmMain::matchDetailsRequested);
    // A time-cell click emits matchDetailsRequested even while matches() is still empty.
    QTest::mouseClick(w->timeCell(5), Qt::LeftButton);
    EXPECT_EQ(details.count(), 1);
    EXPECT_EQ(w->matches().size(), 0u);
    w->close();
    QTRY_VERIFY_WITH_TIMEOUT(w.isNull(), 3000);
    // A further wait gives any events queued for the deleted window a turn inside this test.
    QTest::qWait(50);
}

TEST_F(MainWindowTest, ClicksAreRoutedBySlot) {
    FrmMain w(settings());
    ASSERT_TRUE(w.load());
    w.show();
    QSignalSpy details(&w, &FrmMain::matchDetailsRequested);
    QSignalSpy points(&w, &FrmMain::pointsTableRequested);
    // Of the four clicks on a slot, three emit matchDetailsRequested, each carrying that slot's
    // number.
    for (int slot : {5, 63}) {
        details.clear();
        QTest::mouseClick(w.firstScoreBox(slot), Qt::LeftButton);
        QTest::mouseClick(w.secondScoreBox(slot), Qt::LeftButton);
        QTest::mouseClick(w.timeCell(slot), Qt::LeftButton);
        QTest::mouseClick(w.dateCell(slot), Qt::LeftButton);
        ASSERT_EQ(details.count(), 3);
        for (const auto& call : details) EXPECT_EQ(call.at(0).toInt(), slot);
    }
    // A right click on a score box emits nothing.
    QTest::mouseClick(w.firstScoreBox(0), Qt::RightButton);
    EXPECT_EQ(details.count(), 3);
    QTest::mouseClick(w.pointsTableButton(), Qt::LeftButton);
    EXPECT_EQ(points.count(), 1);
    // openedLinks, kept by the fixture, records the link the hotspot asked to open.
    QTest::mouseClick(w.creditHotspot(), Qt::LeftButton);
    EXPECT_EQ(openedLinks, QStringList({"https://calvora.example/"}));
    EXPECT_TRUE(w.isVisible());  // a browser that does not open changes nothing
}

}  // namespace
}  // namespace calvora
