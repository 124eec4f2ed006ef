// The knock-out slots of the board picture print the teams the feed names.
#include <gtest/gtest.h>

#include <QImage>

#include "core/boardlayout.h"
#include "core/boardprint.h"
#include "core/teamname.h"
#include "platform/programfiles.h"
#include "tests/artworktool.h"
#include "tests/windowtestbase.h"
#include "ui/boarddrawing.h"

namespace calvora {
namespace {

const Teams kRoundOf16 = {
    {49, {"Valdoria", "Serevan"}},
    {50, {"Lumeria", "Caldris"}},
    {51, {"Brannock", "W50"}},  // one side still unknown
    {53, {"Gorrund", "Sable Reach"}},
    {55, {"Zephyria", "Halvessia"}},
    {57, {"\xc3\x96sterland", "1C"}},  // a name with a letter from Latin-1
    {61, {"USA", "Ulvenar"}},
    {63, {"Tirhaven", "Jorvale"}},
    {64, {"Mistral Bay", "Umbria Nova"}},
};

class BracketTest : public WindowTest {
  protected:
    void serve(const QByteArray& feed) {
        server.route(kMatchesFeedPath, {200, feed, {}, HttpTestServer::Behaviour::Answer});
    }

    // What the artwork tool draws for the feed.
    QImage toolDrawing(const QByteArray& feed) {
        const QString out = dir.filePath(QStringLiteral("tool"));
        RunArtworkTool(feed, out);
        return QImage(out + "/artwork.jpg");
    }

    QImage shown(const FrmMain& w) { return w.picture()->pixmap().toImage(); }

    bool refreshed(FrmMain& w) {
        QSignalSpy synced(&w, &FrmMain::synchronised);
        w.SyncGameInfo();
        EXPECT_TRUE(synced.wait(5000));
        return synced.value(0).value(0).toBool();
    }

    QString artworkPath() const { return dir.filePath(QStringLiteral("kelinterface.jpg")); }
};

TEST_F(BracketTest, NamedKnockoutTeamsAreDrawnAsTheArtworkToolDrawsThem) {
    const QByteArray feed = sampleWithTeams(kRoundOf16);
    serve(feed);
    auto w = synchronisedWindow();
    const QImage board = shown(*w);
    const QImage drawing = toolDrawing(feed);
    const QImage artwork(artworkPath());
    ExpectAsDrawnByTheTool(board, drawing, artwork, kRoundOf16, 1);

    EXPECT_EQ("Valdoria", w->printedBoard().printed(48, 0));
    EXPECT_EQ("", w->printedBoard().printed(50, 1));  // "W50"
    EXPECT_EQ("", w->printedBoard().printed(51, 0));  // not named
    // A placeholder side keeps the picture's own pixels.
    const Rect w50 = TeamNameLayout(50).second;
    EXPECT_EQ(crop(artwork, w50), crop(board, w50));
}

TEST_F(BracketTest, APlainStartShowsThePictureAsItIs) {
    auto w = synchronisedWindow();
    const QImage artwork(artworkPath());
    EXPECT_EQ(artwork.convertToFormat(QImage::Format_RGB32),
              shown(*w).convertToFormat(QImage::Format_RGB32));
    for (int slot = kFirstKnockoutSlot; slot < kSlotCount; ++slot) {
        EXPECT_EQ("", w->printedBoard().printed(slot, 0));
        EXPECT_EQ("", w->printedBoard().printed(slot, 1));
    }
}

TEST_F(BracketTest, TheProgramsOwnPictureFoundAtStartIsFilledIn) {
    const std::optional<QByteArray> own = ResourceBytes(QStringLiteral("CUSTOM"), 101);
    ASSERT_TRUE(own);
    ASSERT_TRUE(WriteFileAtomically(artworkPath(), *own));
    serve(sampleWithTeams(kRoundOf16));
    auto w = synchronisedWindow();
    EXPECT_EQ("Valdoria", w->printedBoard().printed(48, 0));
    EXPECT_NE(QImage(artworkPath()).convertToFormat(QImage::Format_RGB32),
              shown(*w).convertToFormat(QImage::Format_RGB32));
}

// The bytes compared must be the ones shown: a file changed since it was read is not trusted.
TEST_F(BracketTest, APictureFileChangedSinceItWasReadIsLeftAsItIs) {
    const std::optional<QByteArray> own = ResourceBytes(QStringLiteral("CUSTOM"), 101);
    ASSERT_TRUE(own);
    ASSERT_TRUE(WriteFileAtomically(artworkPath(), *own));
    serve(sampleWithTeams(kRoundOf16));
    FrmMain w(settingsWithoutStartDelay());
    QSignalSpy synced(&w, &FrmMain::synchronised);
    ASSERT_TRUE(w.load());
    QFile file(artworkPath());
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addDays(-1),
                                 QFileDevice::FileModificationTime));
    file.close();
    w.show();
    ASSERT_TRUE(synced.wait(5000));
    EXPECT_EQ("", w.printedBoard().printed(48, 0));
}

TEST_F(BracketTest, AUsersOwnPictureIsLeftAsItIs) {
    const std::optional<QByteArray> own = ResourceBytes(QStringLiteral("CUSTOM"), 101);
    ASSERT_TRUE(own);
    // The same pixels and the same size, other bytes: the JFIF header's horizontal density.
    QByteArray users = *own;
    ASSERT_TRUE(users.startsWith("\xff\xd8\xff\xe0"));
    ASSERT_EQ("JFIF", users.mid(6, 4));
    users[15] = char(users[15] ^ 1);
    ASSERT_TRUE(WriteFileAtomically(artworkPath(), users));
    serve(sampleWithTeams(kRoundOf16));
    auto w = synchronisedWindow();
    EXPECT_EQ(QImage(artworkPath()).convertToFormat(QImage::Format_RGB32),
              shown(*w).convertToFormat(QImage::Format_RGB32));
    EXPECT_EQ("", w->printedBoard().printed(48, 0));
}

TEST_F(BracketTest, ARefreshRenamesAndUnnames) {
    serve(sampleWithTeams(kRoundOf16));
    auto w = synchronisedWindow();
    const QImage first = shown(*w);

    Teams renamed = kRoundOf16;
    renamed[49] = {"Marovia", "Serevan"};
    renamed[64] = {"Mistral Bay", "Orlaith"};
    const QByteArray feed = sampleWithTeams(renamed);
    serve(feed);
    ASSERT_TRUE(refreshed(*w));
    EXPECT_EQ("Marovia", w->printedBoard().printed(48, 0));
    const QImage second = shown(*w);
    EXPECT_NE(first, second);
    ExpectAsDrawnByTheTool(second, toolDrawing(feed), QImage(artworkPath()), renamed, 1);
    // The names that stayed keep their pixels.
    const Rect kept = TeamNameLayout(48).second;
    EXPECT_EQ(crop(first, kept), crop(second, kept));

    serve(QByteArray::fromStdString(sampleMatches()));
    ASSERT_TRUE(refreshed(*w));
    EXPECT_EQ(QImage(artworkPath()).convertToFormat(QImage::Format_RGB32),
              shown(*w).convertToFormat(QImage::Format_RGB32));
    EXPECT_EQ("", w->printedBoard().printed(48, 0));
}

// Another tournament: every team renamed, another year. Every place whose printing the feed
// changes shows the tool's drawing for that feed; everything else is the picture's own.
TEST_F(BracketTest, AnotherTournamentShowsWhatTheToolDrawsForIt) {
    std::string feed = sampleMatches();
    for (std::size_t at; (at = feed.find("-2027<")) != std::string::npos;) {
        feed.replace(at, 5, "-2031");
    }
    for (int match = 1; match <= 48; ++match) {
        feed = WithMatchField(feed, match, "team1", "Zan " + std::to_string(match));
        feed = WithMatchField(feed, match, "team2", "  Qor\n " + std::to_string(match) + " ");
    }
    feed = WithMatchField(feed, 49, "team1", "Valdoria");
    feed = WithMatchField(feed, 64, "team1", "Principality of Norrland");
    feed = WithMatchField(feed, 64, "team2", "Kestrel Isles");
    const QByteArray bytes = QByteArray::fromStdString(feed);
    serve(bytes);
    auto w = synchronisedWindow();
    const QImage board = shown(*w);
    const QImage artwork(artworkPath());
    const QImage tool = toolDrawing(bytes);
    EXPECT_EQ("Zan 1", w->printedBoard().printed(0, 0));
    EXPECT_EQ("Qor 1", w->printedBoard().printed(0, 1));
    EXPECT_EQ("Valdoria", w->printedBoard().printed(48, 0));
    EXPECT_EQ("", w->printedBoard().printed(48, 1));  // the feed's "2B" is the picture's

    FeedDocument doc;
    ASSERT_TRUE(doc.parse(feed));
    const MatchTable table = FileMatches(doc);
    const BoardPrint print = PrintBoard(table, ProgramArtworkPrint(), Placeholders::FromPicture);
    const std::vector<Rect> places = ChangedPlaces(ProgramArtworkPrint(), print);
    // Both names of the 48 group slots, one of match 49, the final's three and the titles.
    ASSERT_EQ(2u * 48 + 1 + 3 + 2, places.size());
    // Before compression, the board is the tool's drawing to the pixel in each of them.
    const QImage drawing = DrawBoard(PrintBoard(table, BoardPrint{}, Placeholders::FromFeed), 1);
    for (const Rect& place : places) {
        SCOPED_TRACE(QStringLiteral("%1,%2").arg(place.x).arg(place.y).toStdString());
        EXPECT_EQ(crop(drawing, place), crop(board, place));
        // The title lines hold the orange rule, whose edges the JPEG blurs past the bound.
        if (place.width == kBoardWidth) continue;
        const Difference d = Compare(board, tool, place);
        EXPECT_LE(d.largest, kLargestJpegNoise);
        EXPECT_LE(d.mean, kMeanJpegNoise);
    }
    EXPECT_GT(Compare(artwork, board, kTitleLine).largest, 2 * kLargestJpegNoise);
    // The picture's own elsewhere: a block's bar, the ball, a placeholder the feed kept.
    for (const Rect& kept : {Rect{10, 114, 236, 18}, Rect{912, 48, 56, 56},
                             TeamNameLayout(48).second}) {
        EXPECT_EQ(crop(artwork, kept), crop(board, kept));
    }
}

// Where two drawings differ, as a list of pixels.
std::vector<QPoint> differing(const QImage& a, const QImage& b) {
    std::vector<QPoint> out;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            if (a.pixel(x, y) != b.pixel(x, y)) out.emplace_back(x, y);
        }
    }
    return out;
}

bool within(const QPoint& p, std::initializer_list<Rect> places) {
    return std::any_of(places.begin(), places.end(), [&](const Rect& r) {
        return QRect(r.x, r.y, r.width, r.height).contains(p);
    });
}

// The final prints whole names up to 24 characters, each in its own places, clear of the score
// boxes; anything longer or stranger is cut to those places.
TEST(FinalNames, WholeAndInsideTheirPlaces) {
    const TeamNamePlaces places = TeamNameLayout(63);
    const SlotGeometry g = SlotLayout(63);
    const struct {
        std::string name;
        bool whole;
    } cases[] = {
        {"Principality of Norrland", true},
        {"REPUBLIC OF SOUTH MARLOW", true},  // 24 capitals
        {"Kestrel Isles", true},
        {"Brightwater", true},
        {"W61", true},
        // Wider than any name: cut, and still in its places.
        {std::string(24, 'W'), false},
        {std::string(200, 'M'), false},
        {"\x01\x02\x1f", false},
    };
    BoardPrint blank = ProgramArtworkPrint();
    blank.rows[63].team1 = blank.rows[63].team2 = "";
    const QImage empty = DrawBoard(blank, 1);
    for (const auto& c : cases) {
        for (int side = 0; side < 2; ++side) {
            SCOPED_TRACE(c.name.substr(0, 30) + (side == 0 ? " first" : " second"));
            BoardPrint print = blank;
            (side == 0 ? print.rows[63].team1 : print.rows[63].team2) = c.name;
            const QImage drawn = DrawBoard(print, 1);
            const std::vector<QPoint> ink = differing(empty, drawn);
            if (c.whole) {
                ASSERT_FALSE(ink.empty());
            }
            for (const QPoint& p : ink) {
                ASSERT_TRUE(side == 0 ? within(p, {places.first, kFinalFirstNameLine})
                                      : within(p, {places.second}))
                    << p.x() << "," << p.y();
                ASSERT_FALSE(within(p, {g.score1, g.score2}));
            }
            if (!c.whole) continue;
            // Whole: its last letter is drawn, not cut or elided.
            std::string other = c.name;
            other.back() = other.back() == 'W' ? 'M' : 'W';
            (side == 0 ? print.rows[63].team1 : print.rows[63].team2) = other;
            EXPECT_NE(drawn, DrawBoard(print, 1));
        }
    }
}

// The short-name rule came from the artwork tool, which took Qt's capitals: the same for every
// letter the rule claims.
TEST(BracketShortNames, CapitalsAsQtMakesThem) {
    const std::pair<char16_t, char16_t> ranges[] = {
        {0x20, 0x7e}, {0xa0, 0x17f}, {0x386, 0x3ce}, {0x400, 0x45f}};
    for (const auto& [from, to] : ranges) {
        for (char16_t c = from; c <= to; ++c) {
            if (c == 0x149 || c == 0x390 || c == 0x3b0 || c == 0xb5) continue;
            if (c == 0x20) continue;  // a name of blanks only is no name (MatchRules tests)
            const QString team = QString(4, QChar(c));
            SCOPED_TRACE(int(c));
            EXPECT_EQ(team.left(3).toUpper().toStdString(), ShortTeamName(team.toStdString()));
        }
    }
}

}  // namespace
}  // namespace calvora
