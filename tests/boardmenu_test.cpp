// The board's context menu and Ctrl+S: the calendar of the loaded matches saved where the user
// chooses, through a stand-in for the save dialog.
#include <gtest/gtest.h>

#include <QAction>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMessageBox>

#include "tests/windowtestbase.h"

namespace calvora {
namespace {

QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class BoardMenuTest : public WindowTest {
  protected:
    // A window whose save dialog answers `chosen` and counts its questions.
    std::unique_ptr<FrmMain> window(const QString& chosen, std::optional<QString> team = {},
                                    bool synchronise = true) {
        MainWindowSettings s = settingsWithoutStartDelay();
        s.team = team;
        s.chooseCalendarFile = [this, chosen](QWidget*, const QString& suggested) {
            ++asked;
            this->suggested = suggested;
            return chosen;
        };
        auto w = std::make_unique<FrmMain>(s);
        QSignalSpy synced(w.get(), &FrmMain::synchronised);
        EXPECT_TRUE(w->load());
        w->show();
        if (synchronise) {
            EXPECT_TRUE(synced.wait(5000));
        }
        return w;
    }

    QMessageBox* message(FrmMain& w) { return w.findChild<QMessageBox*>(); }

    int asked = 0;
    QString suggested;
};

TEST_F(BoardMenuTest, CtrlSSavesEveryMatchOrTheFollowedTeams) {
    const QString all = dir.filePath("all.ics");
    auto w = window(all);
    QTest::keyClick(w.get(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(suggested.endsWith("/calvora.ics")) << suggested.toStdString();
    const QByteArray written = readAll(all);
    EXPECT_TRUE(written.startsWith("BEGIN:VCALENDAR\r\n"));
    EXPECT_EQ(written.count("BEGIN:VEVENT\r\n"), 64);
    EXPECT_TRUE(written.contains("SUMMARY:Match 17: Valdoria 2-1 Marovia\r\n"));

    const QString team = dir.filePath("team.ics");
    auto following = window(team, QStringLiteral("valdoria"));
    EXPECT_TRUE(following->saveCalendar());
    const QByteArray teams = readAll(team);
    EXPECT_EQ(teams.count("BEGIN:VEVENT\r\n"), 3);
    EXPECT_TRUE(teams.contains("X-WR-CALNAME;VALUE=TEXT:Calvora: valdoria\r\n"));

    // Saved again over itself, the unchanged events keep their sequence.
    EXPECT_TRUE(following->saveCalendar());
    EXPECT_EQ(readAll(team).count("SEQUENCE:1\r\n"), teams.count("SEQUENCE:1\r\n"));
}

TEST_F(BoardMenuTest, TheContextMenuHoldsSaveCalendar) {
    const QString file = dir.filePath("menu.ics");
    auto w = window(file);
    QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(500, 300),
                            w->mapToGlobal(QPoint(500, 300)));
    QApplication::sendEvent(w.get(), &click);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->actions().size(), 1);
    QAction* save = menu->actions().constFirst();
    EXPECT_EQ(save->text(), "Save calendar...");
    EXPECT_EQ(save->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_S));
    save->trigger();
    menu->close();
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(readAll(file).count("BEGIN:VEVENT\r\n"), 64);

    // The Menu key, which the platform hands over as a context menu event from the keyboard.
    ASSERT_TRUE(QTest::qWaitFor([] { return !QApplication::activePopupWidget(); }, 2000));
    QContextMenuEvent key(QContextMenuEvent::Keyboard, QPoint(10, 10),
                          w->mapToGlobal(QPoint(10, 10)));
    QApplication::sendEvent(w.get(), &key);
    ASSERT_NE(qobject_cast<QMenu*>(QApplication::activePopupWidget()), nullptr);
    QApplication::activePopupWidget()->close();
}

TEST_F(BoardMenuTest, CancelWritesNothing) {
    auto w = window(QString());
    EXPECT_FALSE(w->saveCalendar());
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(QDir(dir.path()).entryList({"*.ics"}), QStringList());
    EXPECT_EQ(message(*w), nullptr);
}

TEST_F(BoardMenuTest, SaysWhyNothingWasSaved) {
    // Before the first synchronisation there is nothing to save, and no question is asked.
    auto early = window(dir.filePath("early.ics"), std::nullopt, false);
    EXPECT_FALSE(early->saveCalendar());
    EXPECT_EQ(asked, 0);
    ASSERT_NE(message(*early), nullptr);
    EXPECT_TRUE(message(*early)->text().startsWith("The matches have not been loaded yet"));
    message(*early)->close();

    const QString unwritable = dir.filePath("no-such-folder/calvora.ics");
    auto w = window(unwritable);
    EXPECT_FALSE(w->saveCalendar());
    ASSERT_NE(message(*w), nullptr);
    EXPECT_TRUE(message(*w)->text().startsWith("The calendar could not be written to " +
                                               QDir::toNativeSeparators(unwritable) + ": "))
        << message(*w)->text().toStdString();
}

}  // namespace
}  // namespace calvora
