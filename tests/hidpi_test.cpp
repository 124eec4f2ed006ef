// The board on a screen that scales by 2 (QT_SCALE_FACTOR=2, set by the test's entry in CMake):
// the program's own picture is its drawing at twice the pixels, a user's is shown as it is.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QScreen>

#include "core/boardlayout.h"
#include "core/boardprint.h"
#include "core/teamname.h"
#include "platform/picture.h"
#include "platform/programfiles.h"
#include "tests/artworktool.h"
#include "tests/windowtestbase.h"
#include "ui/boarddrawing.h"

namespace calvora {
namespace {

constexpr int kRatio = 2;
const QSize kSharpSize(kBoardWidth* kRatio, kBoardHeight* kRatio);

const Teams kKnockout = {
    {49, {"Valdoria", "Serevan"}},
    {51, {"Brannock", "W50"}},  // one side still unknown
    {57, {"\xc3\x96sterland", "1C"}},
    {64, {"Mistral Bay", "Umbria Nova"}},
};

QImage rgb32(const QImage& image) {
    QImage converted = image.convertToFormat(QImage::Format_RGB32);
    converted.setDevicePixelRatio(1);
    return converted;
}

class HiDpiTest : public WindowTest {
  protected:
    void SetUp() override {
        WindowTest::SetUp();
        ASSERT_EQ(QGuiApplication::primaryScreen()->devicePixelRatio(), kRatio)
            << "run with QT_SCALE_FACTOR=2";
    }

    void serve(const QByteArray& feed) {
        server.route(kMatchesFeedPath, {200, feed, {}, HttpTestServer::Behaviour::Answer});
    }

    QString artworkPath() const { return dir.filePath(QStringLiteral("kelinterface.jpg")); }

    static QPixmap shown(const FrmMain& w) { return w.picture()->pixmap(); }

    // The program's drawing at twice the pixels, as its resource decodes.
    static QImage sharpResource() {
        const Picture picture = ReadPicture(":/CUSTOM/101@2x");
        return picture ? *picture : QImage();
    }

    static QByteArray resource() { return ResourceBytes("CUSTOM", 101).value_or(QByteArray()); }

    void expectTheSharpPicture(const FrmMain& w) {
        const QPixmap picture = shown(w);
        EXPECT_EQ(picture.devicePixelRatio(), kRatio);
        EXPECT_EQ(picture.size(), kSharpSize);
        EXPECT_EQ(picture.deviceIndependentSize(), QSizeF(kBoardWidth, kBoardHeight));
        const QImage sharp = sharpResource();
        ASSERT_EQ(sharp.size(), kSharpSize);
        EXPECT_TRUE(rgb32(picture.toImage()) == rgb32(sharp));
    }
};

TEST_F(HiDpiTest, TheProgramsOwnPictureIsItsDrawingAtTwiceThePixels) {
    auto w = synchronisedWindow();
    expectTheSharpPicture(*w);

    // The file beside the program is still the 1x artwork, byte for byte.
    QFile file(artworkPath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll() == resource());

    // Drawn, not enlarged: the 1x picture doubled, smoothly or not, is far from it where the
    // title's letters are.
    const QImage plain(artworkPath());
    ASSERT_EQ(plain.size(), QSize(kBoardWidth, kBoardHeight));
    const Rect title = scaled({200, 4, 600, 24}, kRatio);
    for (Qt::TransformationMode mode : {Qt::FastTransformation, Qt::SmoothTransformation}) {
        SCOPED_TRACE(mode);
        const QImage enlarged = plain.scaledToWidth(kSharpSize.width(), mode);
        const Difference d = Compare(enlarged, shown(*w).toImage(), title);
        EXPECT_GT(d.largest, 96);
        EXPECT_GT(d.mean, 6.0);
    }
}

TEST_F(HiDpiTest, TheProgramsOwnPictureFoundAtStartIsItsDrawingAtTwiceThePixels) {
    ASSERT_TRUE(WriteFileAtomically(artworkPath(), resource()));
    auto w = synchronisedWindow();
    expectTheSharpPicture(*w);
}

TEST_F(HiDpiTest, AUsersPictureIsShownAsItIs) {
    // The same pixels in other bytes (the JFIF header's horizontal density), and a picture of
    // the user's own.
    QByteArray samePixels = resource();
    ASSERT_TRUE(samePixels.startsWith("\xff\xd8\xff\xe0"));
    samePixels[15] = char(samePixels[15] ^ 1);
    QImage drawn(kBoardWidth, kBoardHeight, QImage::Format_RGB32);
    drawn.fill(QColor(30, 60, 120));
    {
        QPainter p(&drawn);
        p.fillRect(100, 100, 300, 200, Qt::yellow);
    }
    QByteArray own;
    {
        QBuffer buffer(&own);
        ASSERT_TRUE(buffer.open(QIODevice::WriteOnly));
        ASSERT_TRUE(drawn.save(&buffer, "PNG"));
    }
    const struct {
        const char* what;
        QByteArray bytes;
    } cases[] = {{"the artwork with one header byte changed", samePixels},
                 {"a picture of the user's", own}};
    serve(sampleWithTeams(kKnockout));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(WriteFileAtomically(artworkPath(), c.bytes));
        auto w = synchronisedWindow();
        const QPixmap picture = shown(*w);
        EXPECT_EQ(picture.devicePixelRatio(), 1);
        EXPECT_EQ(picture.size(), QSize(kBoardWidth, kBoardHeight));
        EXPECT_TRUE(rgb32(picture.toImage()) == rgb32(QImage(artworkPath())));
        // Nothing printed over it either.
        EXPECT_EQ("", w->printedBoard().printed(48, 0));
    }
}

TEST_F(HiDpiTest, KnockoutNamesArePrintedAtTwiceThePixelsAsTheToolDrawsThem) {
    const QByteArray feed = sampleWithTeams(kKnockout);
    serve(feed);
    auto w = synchronisedWindow();
    EXPECT_EQ("Valdoria", w->printedBoard().printed(48, 0));
    const QPixmap picture = shown(*w);
    ASSERT_EQ(picture.devicePixelRatio(), kRatio);
    ASSERT_EQ(picture.size(), kSharpSize);
    const QImage board = picture.toImage();

    const QString out = dir.filePath(QStringLiteral("tool"));
    RunArtworkTool(feed, out);
    const QImage drawing(out + "/artwork@2x.jpg");
    ASSERT_EQ(drawing.size(), kSharpSize);
    ExpectAsDrawnByTheTool(board, drawing, sharpResource(), kKnockout, kRatio);
}

// Another tournament's year and a group slot's team, at twice the pixels: the board shows the
// tool's 2x drawing for the feed there, pixel for pixel.
TEST_F(HiDpiTest, AnotherTournamentIsPrintedFromTheDrawingAtTwiceThePixels) {
    std::string feed = sampleMatches();
    for (std::size_t at; (at = feed.find("-2027<")) != std::string::npos;) {
        feed.replace(at, 5, "-2031");
    }
    feed = WithMatchField(feed, 1, "team1", "Northmark");
    serve(QByteArray::fromStdString(feed));
    auto w = synchronisedWindow();
    EXPECT_EQ("Northmark", w->printedBoard().printed(0, 0));
    const QPixmap picture = shown(*w);
    ASSERT_EQ(picture.devicePixelRatio(), kRatio);
    const QImage board = picture.toImage();
    BoardPrint print = ProgramArtworkPrint();
    print.title = "INTERNATIONAL FOOTBALL TOURNAMENT 2031";
    print.rows[0].team1 = "NOR";
    const QImage drawing = DrawBoard(print, kRatio);
    for (const Rect& place : {kTitleLine, TeamNameLayout(0).first}) {
        const Rect sharp = scaled(place, kRatio);
        EXPECT_EQ(crop(drawing, sharp), crop(board, sharp));
        EXPECT_NE(crop(sharpResource(), sharp), crop(board, sharp));
    }
    // The second team of the slot is the picture's own.
    const Rect kept = scaled(TeamNameLayout(0).second, kRatio);
    EXPECT_EQ(crop(sharpResource(), kept), crop(board, kept));
}

}  // namespace
}  // namespace calvora
