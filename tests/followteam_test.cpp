// The followed team on the board: framed slots in the board's ink, and "your team" to a screen
// reader; nothing new on a board that follows no team.
#include <gtest/gtest.h>

#include <QFrame>
#include <QMessageBox>
#include <QTextDocument>

#include "core/boardlayout.h"
#include "core/boardstyle.h"
#include "tests/feededit.h"
#include "tests/windowtestbase.h"
#include "ui/windows.h"

namespace calvora {
namespace {

std::vector<int> markedSlots(const FrmMain& w) {
    std::vector<int> marked;
    for (int k = 0; k < kSlotCount; ++k) {
        if (w.teamFrames()->isMarked(k)) marked.push_back(k);
    }
    return marked;
}

class FollowTeamTest : public WindowTest {
  protected:
    std::unique_ptr<FrmMain> following(const QString& team) {
        MainWindowSettings s = settingsWithoutStartDelay();
        s.team = team;
        return synchronisedWindow(s);
    }
};

TEST_F(FollowTeamTest, FramesTheTeamsSlotsInTheBoardsInk) {
    auto w = following(" vALDORIA ");
    ASSERT_NE(w->teamFrames(), nullptr);
    EXPECT_EQ(markedSlots(*w), (std::vector<int>{0, 16, 32}));

    const QImage board = w->picture()->grab().toImage();
    for (int k : {0, 16, 32}) {
        SCOPED_TRACE(k);
        const QFrame* frame = w->teamFrames()->frame(k);
        const QRect around = frame->geometry();
        // Around all four cells, touching none of them.
        for (QWidget* cell : std::initializer_list<QWidget*>{
                 w->dateCell(k), w->timeCell(k), w->firstScoreBox(k), w->secondScoreBox(k)}) {
            EXPECT_TRUE(around.adjusted(1, 1, -1, -1).contains(cell->geometry()));
        }
        // The whole row: the team's name is inside the frame on either side.
        const TeamNamePlaces names = TeamNameLayout(k);
        for (const Rect& name : {names.first, names.second}) {
            EXPECT_TRUE(around.contains(QRect(name.x, name.y, name.width, name.height)));
        }
        for (const QPoint corner : {around.topLeft(), around.bottomRight()}) {
            EXPECT_EQ(board.pixelColor(corner), ToQColor(kBarText));
        }
        EXPECT_TRUE(frame->testAttribute(Qt::WA_TransparentForMouseEvents));
    }
    // A click on a framed slot's score box still opens its details.
    QTest::mouseClick(w->firstScoreBox(16), Qt::LeftButton);
    ASSERT_NE(w->detailsWindow(), nullptr);
    EXPECT_EQ(w->detailsWindow()->windowTitle(), "Match Number : 17");
}

TEST_F(FollowTeamTest, AScreenReaderHearsYourTeam) {
    auto w = following("Valdoria");
    const QString followed = accessibleName(w->timeCell(16));
    EXPECT_TRUE(followed.startsWith("Group A, match 17, Valdoria 2, Marovia 1, ")) << followed.toStdString();
    EXPECT_TRUE(followed.endsWith(", your team")) << followed.toStdString();
    EXPECT_FALSE(accessibleName(w->timeCell(17)).contains("your team"));
}

TEST_F(FollowTeamTest, KnockoutSlotsOnceTheFeedNamesTheTeam) {
    auto w = following("Valdoria");
    EXPECT_FALSE(w->teamFrames()->isMarked(48));
    server.route(kMatchesFeedPath, answer(QByteArray::fromStdString(WithMatchField(
                                       sampleMatches(), 49, "team1", std::string("Valdoria")))));
    ASSERT_TRUE(refreshed(*w));
    EXPECT_EQ(markedSlots(*w), (std::vector<int>{0, 16, 32, 48}));
    EXPECT_TRUE(accessibleName(w->timeCell(48)).endsWith(", your team"));

    // A feed that takes the team out of a slot takes the frame away.
    server.route(kMatchesFeedPath, answer(QByteArray::fromStdString(WithMatchField(
                                       sampleMatches(), 1, "team1", std::string("Ostra")))));
    ASSERT_TRUE(refreshed(*w));
    EXPECT_EQ(markedSlots(*w), (std::vector<int>{16, 32}));
    EXPECT_TRUE(w->teamFrames()->frame(48)->isHidden());
}

TEST_F(FollowTeamTest, AnUnknownTeamMarksNothing) {
    auto w = following("Valdori");
    EXPECT_EQ(markedSlots(*w), std::vector<int>{});
    EXPECT_EQ(w->picture()->findChildren<QFrame*>(QStringLiteral("teamFrame[0]")).size(), 0);
}

std::vector<QMessageBox*> teamMessages(const FrmMain& w) {
    std::vector<QMessageBox*> boxes;
    for (QMessageBox* box : w.findChildren<QMessageBox*>(QStringLiteral("teamMissingMessage"))) {
        if (box->isVisible()) boxes.push_back(box);
    }
    return boxes;
}

// A typo is said where the user looks: in the window, once and not modal, and in the status
// line's tooltip for as long as the feed lacks the team.
TEST_F(FollowTeamTest, ATypoIsSaidInTheWindowNotOnlyOnStandardError) {
    auto w = following(QStringLiteral("Valdorria"));
    const QString said =
        "No team 'Valdorria' in the feed; did you mean Valdoria? Nothing is marked.";
    EXPECT_EQ(w->teamNotice(), said);
    EXPECT_EQ(w->statusLine()->toolTip(), said);  // shown as plain text
    const auto boxes = teamMessages(*w);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0]->text(), said);
    EXPECT_EQ(boxes[0]->textFormat(), Qt::PlainText);
    EXPECT_EQ(boxes[0]->windowModality(), Qt::NonModal);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(markedSlots(*w), std::vector<int>{});

    // A refresh that still lacks the team keeps the tooltip and opens no second message, an
    // unchanged feed too.
    boxes[0]->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    server.route(kMatchesFeedPath, answer(QByteArray::fromStdString(WithMatchField(
                                       sampleMatches(), 50, "team2", std::string("Ostrenia")))));
    ASSERT_TRUE(refreshed(*w));
    ASSERT_TRUE(refreshed(*w));
    EXPECT_EQ(w->statusLine()->toolTip(), said);  // shown as plain text
    EXPECT_TRUE(teamMessages(*w).empty());

    // Once the feed has the team, its slots are framed and the tooltip is clear.
    server.route(kMatchesFeedPath, answer(QByteArray::fromStdString(WithMatchField(
                                       sampleMatches(), 50, "team2", std::string("Valdorria")))));
    ASSERT_TRUE(refreshed(*w));
    EXPECT_EQ(markedSlots(*w), std::vector<int>{49});
    EXPECT_EQ(w->teamNotice(), QString());
    EXPECT_EQ(w->statusLine()->toolTip(), QString());
}

TEST_F(FollowTeamTest, TheShortNameTheBoardPrintsFollowsItsTeam) {
    auto w = following(QStringLiteral("val"));
    EXPECT_EQ(markedSlots(*w), (std::vector<int>{0, 16, 32}));
    EXPECT_TRUE(w->teamNotice().isEmpty());
    EXPECT_TRUE(teamMessages(*w).empty());
    // Names markup could change are shown as written.
    auto marked = following(QStringLiteral("<b>Valdorria</b>"));
    EXPECT_EQ(
        marked->statusLine()->toolTip(),
        QStringLiteral("No team '<b>Valdorria</b>' in the feed. Nothing is marked."));
}

TEST_F(FollowTeamTest, APlainBoardHasNoFrames) {
    auto w = synchronisedWindow();
    EXPECT_EQ(w->teamFrames(), nullptr);
    for (int k = 0; k < kSlotCount; ++k) {
        EXPECT_FALSE(accessibleName(w->timeCell(k)).contains("your team"));
    }
    // Only the cells and controls the board always had.
    for (const QObject* child : w->picture()->children()) {
        EXPECT_FALSE(child->objectName().startsWith("teamFrame"));
    }
}

}  // namespace
}  // namespace calvora
