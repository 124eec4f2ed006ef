/*
 * Drives the match board FrmMain through cell clicks and ShowMatchDetails calls, and checks the
 * Form1 details window it opens: its text and title, its fixed size and styling, which board cells
 * open it, and how it is reused and centred again. Most tests begin with synchronisedWindow(), and
 * whatever feed a test routes through server.route before that call is the one the board shows.
 * The details text is always read back from the window's label through shown().
 * MainWindowSettings::offsetAt supplies each kick-off's time offset, and the last test runs the
 * real event loop to see the program end once both windows have closed.
 */
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <ctime>

#include "core/kickoff.h"
#include "tests/feededit.h"
#include "tests/windowtestbase.h"
#include "ui/windows.h"

namespace calvora {
namespace {

using DetailsWindowTest = WindowTest;

// Reads the label text of the board's current details window; it dereferences detailsWindow(), so
// call it only after a click or ShowMatchDetails has opened one.
QString shown(FrmMain& w) {
    return w.detailsWindow()->detailsLabel()->text();
}

// Details text shown when a slot has no match data: every label with an empty value, and unlike a
// full match it has no Date/Time line.
const QString kSkeleton = "Match Number : \nVenue :\n vs  [ - ]\n\n\n";

// Slot 0 holds match 1, so clicking its first score box opens match 1; the text runs number,
// venue, date and time, teams with the score in brackets, a blank line, then the notes.
TEST_F(DetailsWindowTest, FullMatchAndItsWindow) {
    auto w = synchronisedWindow();
    QTest::mouseClick(w->firstScoreBox(0), Qt::LeftButton);
    Form1* details = w->detailsWindow();
    ASSERT_NE(details, nullptr);
    EXPECT_TRUE(details->isVisible());
    EXPECT_EQ(details->windowTitle(), "Match Number : 1");
    EXPECT_EQ(shown(*w),
              "Match Number : 1\nVenue :Ironbridge Stadium, Coldwater\n"
              "Date/Time : 11-06-2027 - 11.30\nValdoria vs Kestrel Isles [0 - 1]\n\n"
              "Opening match of the tournament. A minute of applause before kick-off.\n");
    // The details time is the time cell's text.
    EXPECT_TRUE(shown(*w).contains(" - " + w->timeCell(0)->text() + "\n"));

    // The window has a fixed 248 by 442 size, because its minimum and maximum sizes are equal.
    EXPECT_EQ(details->size(), QSize(248, 442));
    EXPECT_EQ(details->minimumSize(), details->maximumSize());
    EXPECT_TRUE(details->windowFlags().testFlag(Qt::Tool));
    // With no parent it is a top-level tool window apart from the board, which is what lets it
    // outlive the board in the last test.
    EXPECT_EQ(details->parentWidget(), nullptr);
    EXPECT_EQ(details->palette().color(QPalette::Window), QColor(233, 255, 154));
    QLabel* label = details->detailsLabel();
    EXPECT_EQ(label->geometry(), QRect(8, 12, 227, 418));
    EXPECT_EQ(label->font().family(), "Arial");
    EXPECT_DOUBLE_EQ(label->font().pointSizeF(), 9);
    EXPECT_TRUE(label->font().bold());
    EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(Qt::black));
    EXPECT_EQ(label->frameShape(), QFrame::Box);
    EXPECT_EQ(label->textFormat(), Qt::PlainText);
    EXPECT_TRUE(label->wordWrap());
    EXPECT_EQ(label->alignment(), Qt::AlignLeft | Qt::AlignTop);
}

// Only Qt's own frame on Wayland needs room for a caption; where the window system draws the
// frame, the window keeps its size whatever the caption (tests/wayland_test.sh checks Wayland).
TEST_F(DetailsWindowTest, ALongCaptionKeepsTheWindowsSizeWhereTheFrameIsNotQts) {
    // A Form1 built on its own, with no board; the QPointer becomes null if the window is deleted
    // while the test still holds it.
    QPointer<Form1> details = new Form1();
    const QString longCaption = "Match Number : " + QString(80, '8');
    details->showDetails("Match Number : 1\r\n", longCaption);
    ShowOver(details, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(details));
    EXPECT_EQ(details->size(), QSize(248, 442));
    // Doubling the caption to 190 characters (15 for the label plus 80 eights, twice) still leaves
    // the size unchanged.
    details->showDetails("Match Number : 1\r\n", longCaption + longCaption);
    EXPECT_EQ(details->size(), QSize(248, 442));
    EXPECT_EQ(details->minimumSize(), details->maximumSize());
    details->close();
}

TEST_F(DetailsWindowTest, NoResultAndEmptyNotes) {
    auto w = synchronisedWindow();
    // Slot n shows match n+1, so time cell 40 is match 41; with no result both scores read NA, and
    // empty notes leave the text ending in two blank lines.
    QTest::mouseClick(w->timeCell(40), Qt::LeftButton);  // match 41, not yet played
    EXPECT_TRUE(shown(*w).endsWith("Sable Reach vs Zephyria [NA - NA]\n\n\n"))
        << shown(*w).toStdString();
    EXPECT_TRUE(shown(*w).contains("Date/Time : 21-06-2027 - 18.30\n"));
}

TEST_F(DetailsWindowTest, EveryClickableCellOfASlotGivesTheSameDetails) {
    auto w = synchronisedWindow();
    QTest::mouseClick(w->dateCell(22), Qt::LeftButton);
    EXPECT_EQ(w->detailsWindow(), nullptr);  // a date cell does nothing
    QStringList texts;
    // The two score boxes and the time cell of slot 22; each click records the text together with
    // the window title.
    for (QWidget* cell : {(QWidget*)w->firstScoreBox(22), (QWidget*)w->secondScoreBox(22),
                          (QWidget*)w->timeCell(22)}) {
        QTest::mouseClick(cell, Qt::LeftButton);
        texts << shown(*w) + w->detailsWindow()->windowTitle();
    }
    EXPECT_EQ(texts.size(), 3);
    // All three entries are equal to the first, so every clickable cell of the slot gives the same
    // details and title.
    EXPECT_EQ(texts.count(texts.first()), 3);
    EXPECT_TRUE(texts.first().startsWith("Match Number : 23\n"));
}

// The board is loaded but not yet synchronised, so a click still opens a window, though it shows
// only the skeleton and a title with no number.
TEST_F(DetailsWindowTest, BeforeSynchronisationAndForAMissingMatchTheSkeleton) {
    FrmMain w(settings());
    ASSERT_TRUE(w.load());
    w.show();
    QTest::mouseClick(w.timeCell(5), Qt::LeftButton);
    ASSERT_NE(w.detailsWindow(), nullptr);
    EXPECT_EQ(shown(w), kSkeleton);
    EXPECT_EQ(w.detailsWindow()->windowTitle(), "Match Number : ");

    // A feed of 48 matches leaves the knock-out slots without an element.
    std::string feed = sampleMatches();
    // Removing matches 49 to 64 takes 16 elements out of the sample, which leaves 48.
    for (int n = 49; n <= 64; ++n) feed = WithoutMatch(feed, n);
    server.route(kMatchesFeedPath, answer(QByteArray::fromStdString(feed)));
    auto synced = synchronisedWindow();
    ASSERT_EQ(synced->matches().size(), 48u);
    // Slot 55 would hold match 56, which is no longer in the feed, so it gets the skeleton; slot
    // 47 holds match 48, the last one left.
    synced->ShowMatchDetails(55);
    EXPECT_EQ(shown(*synced), kSkeleton);
    synced->ShowMatchDetails(47);
    EXPECT_TRUE(shown(*synced).startsWith("Match Number : 48\n"));
}

// The venue carries escaped markup; after XML unescaping it reads "<b>Ironbridge</b> & Co", and
// the plain-text label shows it literally instead of drawing it in bold.
TEST_F(DetailsWindowTest, FeedTextIsShownAsWrittenNotAsMarkup) {
    QByteArray feed = readFile(samplePath("calvoramatches.xml")).c_str();
    feed.replace("<venue>Ironbridge Stadium, Coldwater</venue>",
                 "<venue>&lt;b&gt;Ironbridge&lt;/b&gt; &amp; Co</venue>");
    server.route(kMatchesFeedPath, {200, feed, {}, HttpTestServer::Behaviour::Answer});
    auto w = synchronisedWindow();
    w->ShowMatchDetails(0);
    EXPECT_TRUE(shown(*w).contains("Venue :<b>Ironbridge</b> & Co\n"));
    EXPECT_EQ(w->detailsWindow()->detailsLabel()->textFormat(), Qt::PlainText);
}

// The first window is centred on the primary screen by its frame geometry; the short wait lets
// that geometry settle before it is compared.
TEST_F(DetailsWindowTest, ReusedInPlaceAndCentredAgainAfterClosing) {
    auto w = synchronisedWindow();
    w->ShowMatchDetails(0);
    QPointer<Form1> first = w->detailsWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(first));
    QTest::qWait(20);
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const QPoint centred = CentredTopLeft(screen, first->frameGeometry().size());
    EXPECT_EQ(first->frameGeometry().topLeft(), centred);

    // Once the user moves the window, showing another match reuses the same object and keeps it
    // where it was put.
    first->move(centred + QPoint(-37, 25));
    const QPoint moved = first->pos();
    w->ShowMatchDetails(9);
    EXPECT_EQ(w->detailsWindow(), first.data());
    EXPECT_EQ(first->windowTitle(), "Match Number : 10");
    EXPECT_TRUE(shown(*w).startsWith("Match Number : 10\n"));
    EXPECT_EQ(first->pos(), moved);

    // Closing it and delivering the pending deferred deletions destroys the window, and the board
    // drops its pointer, so the next call builds a new window that is centred again.
    first->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());
    EXPECT_EQ(w->detailsWindow(), nullptr);
    w->ShowMatchDetails(3);
    Form1* second = w->detailsWindow();
    ASSERT_NE(second, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(second));
    QTest::qWait(20);
    EXPECT_EQ(second->frameGeometry().topLeft(),
              CentredTopLeft(screen, second->frameGeometry().size()));
    EXPECT_EQ(second->windowTitle(), "Match Number : 4");
}

// A zone like central Europe in 2027: two hours ahead from 28 March to 31 October, one hour
// otherwise, so today's offset differs from the summer kick-offs' own.
std::string centralEurope2027(std::int64_t instant) {
    // KickoffInstant returns an optional that is dereferenced here; the two instants bound the
    // span of the year that uses the two-hour offset.
    const std::int64_t summerFrom = *KickoffInstant("28-03-2027", "01.00");
    const std::int64_t summerTo = *KickoffInstant("31-10-2027", "01.00");
    return instant >= summerFrom && instant < summerTo ? "-2.0" : "-1.0";
}

// The cell times are the feed times moved by each kick-off's own offset. Match 1, 30-10 at 23.30,
// falls before the change, so it gets +2 and reads 31-10 01.30. Match 2, 31-10 at 01.30, comes at
// or after the 01.00 boundary, so it gets +1 and reads 02.30. Match 3, 11-06 at 11.30, gets +2 and
// reads 13.30.
TEST_F(DetailsWindowTest, BoardAndDetailsUseEachKickoffsOwnOffset) {
    const QByteArray match =
        "<match><number>%1</number><venue>V</venue><date>%2</date><time>%3</time><team1>A"
        "</team1><team2>B</team2><team1score>NA</team1score><team2score>NA</team2score></match>";
    auto element = [&](int n, const char* date, const char* time) {
        return QString::fromLatin1(match).arg(n).arg(date, time).toLatin1();
    };
    // Either side of the change back to winter time, and a match on the day of the sample.
    server.route(kMatchesFeedPath, {200,
                                    "<matches>" + element(1, "30-10-2027", "23.30") +
                                        element(2, "31-10-2027", "01.30") +
                                        element(3, "11-06-2027", "11.30") + "</matches>",
                                    {},
                                    HttpTestServer::Behaviour::Answer});
    MainWindowSettings s = settingsWithoutStartDelay();
    s.offsetAt = centralEurope2027;
    FrmMain w(s);
    // The spy is attached before load and show so that the synchronised signal cannot be missed.
    QSignalSpy synced(&w, &FrmMain::synchronised);
    ASSERT_TRUE(w.load());
    // The offset text follows the present moment through std::time, while the cells use each
    // kick-off's own offset.
    ASSERT_EQ(w.offsetText(), centralEurope2027(std::time(nullptr)));
    w.show();
    ASSERT_TRUE(synced.wait(5000));

    const struct {
        int slot;
        const char* cellDate;
        const char* cellTime;
        const char* detailsLine;
    } rows[] = {
        {0, "31-10", "01.30", "Date/Time : 31-10-2027 - 01.30\n"},
        {1, "31-10", "02.30", "Date/Time : 31-10-2027 - 02.30\n"},
        {2, "11-06", "13.30", "Date/Time : 11-06-2027 - 13.30\n"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.slot);
        EXPECT_EQ(w.dateCell(r.slot)->text(), r.cellDate);
        EXPECT_EQ(w.timeCell(r.slot)->text(), r.cellTime);
        w.ShowMatchDetails(r.slot);
        EXPECT_TRUE(shown(w).contains(r.detailsLine)) << shown(w).toStdString();
        // The details line and the time cell must agree for every row.
        EXPECT_TRUE(shown(w).contains(" - " + w.timeCell(r.slot)->text() + "\n"));
    }
}

// The board deletes itself on close while the parentless details window stays open; exec returning
// 0 shows the application quit only after the last window closed.
TEST_F(DetailsWindowTest, ProgramEndsWhenItsLastWindowCloses) {
    QPointer<FrmMain> board = new FrmMain(settings());
    board->setAttribute(Qt::WA_DeleteOnClose);
    ASSERT_TRUE(board->load());
    board->show();
    board->ShowMatchDetails(0);
    QPointer<Form1> details = board->detailsWindow();
    bool runningWithoutBoard = false;

    QTimer closeBoard, closeDetails, watchdog;
    for (QTimer* t : {&closeBoard, &closeDetails, &watchdog}) t->setSingleShot(true);
    QObject::connect(&closeBoard, &QTimer::timeout, [&] { board->close(); });
    QObject::connect(&closeDetails, &QTimer::timeout, [&] {
        // Records that the details window was still visible after the board was gone, before
        // closing it too.
        runningWithoutBoard = board.isNull() && details && details->isVisible();
        details->close();
    });
    // If the loop never ends, the watchdog ends it after 5 seconds with exit code 3, so the test
    // fails instead of hanging.
    QObject::connect(&watchdog, &QTimer::timeout, [] { QCoreApplication::exit(3); });
    // The details close a while after the board has gone, not at a fixed time: on a loaded
    // machine both timers could come due in the same pass, before the board's deletion.
    QObject::connect(board, &QObject::destroyed, [&] { closeDetails.start(300); });
    closeBoard.start(100);
    watchdog.start(5000);
    EXPECT_EQ(QCoreApplication::exec(), 0);
    EXPECT_TRUE(runningWithoutBoard);
}

}  // namespace
}  // namespace calvora
