// The knock-out slots of the board picture print the teams the feed names.
#include <gtest/gtest.h>

#include <QImage>

#include "core/boardlayout.h"
#include "core/teamname.h"
#include "platform/programfiles.h"
#include "tests/artworktool.h"
#include "tests/windowtestbase.h"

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

    EXPECT_EQ("Valdoria", w->bracketNames().printed(48, 0));
    EXPECT_EQ("", w->bracketNames().printed(50, 1));  // "W50"
    EXPECT_EQ("", w->bracketNames().printed(51, 0));  // not named
    // A placeholder side keeps the picture's own pixels.
    const Rect w50 = TeamNameLayout(50).second;
    EXPECT_EQ(crop(artwork, w50), crop(board, w50));
}

TEST_F(BracketTest, APlainStartShowsThePictureAsItIs) {
    auto w = synchronisedWindow();
    const QImage artwork(artworkPath());
    EXPECT_EQ(artwork.convertToFormat(QImage::Format_RGB32),
              shown(*w).convertToFormat(QImage::Format_RGB32));
    for (int slot = BracketNames::kFirstSlot; slot < kSlotCount; ++slot) {
        EXPECT_EQ("", w->bracketNames().printed(slot, 0));
        EXPECT_EQ("", w->bracketNames().printed(slot, 1));
    }
}

TEST_F(BracketTest, TheProgramsOwnPictureFoundAtStartIsFilledIn) {
    const std::optional<QByteArray> own = ResourceBytes(QStringLiteral("CUSTOM"), 101);
    ASSERT_TRUE(own);
    ASSERT_TRUE(WriteFileAtomically(artworkPath(), *own));
    serve(sampleWithTeams(kRoundOf16));
    auto w = synchronisedWindow();
    EXPECT_EQ("Valdoria", w->bracketNames().printed(48, 0));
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
    EXPECT_EQ("", w.bracketNames().printed(48, 0));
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
    EXPECT_EQ("", w->bracketNames().printed(48, 0));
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
    EXPECT_EQ("Marovia", w->bracketNames().printed(48, 0));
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
    EXPECT_EQ("", w->bracketNames().printed(48, 0));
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
