// The board's context menu and Ctrl+S: the calendar of the loaded matches saved where the user
// chooses, through a stand-in for the save dialog.
#include <gtest/gtest.h>

#include "ui/statusspeech.h"

#include <QDir>

#include <QAccessible>

#include <QAction>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QApplication>
#include <QSettings>
#include <QTemporaryDir>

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
                                    bool synchronise = true,
                                    std::optional<int> remind = std::nullopt) {
        MainWindowSettings s = settingsWithoutStartDelay();
        s.team = team;
        s.remindMinutes = remind;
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

// A saved calendar is said, not shown in a dialog; a message box is an alert whose text a
// screen reader reads as it opens.
TEST_F(BoardMenuTest, ASavedCalendarIsSaidAndAMessageIsAnAlert) {
    const QString file = dir.filePath("said.ics");
    auto w = window(file);
    QTest::keyClick(w.get(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(message(*w), nullptr);
    EXPECT_EQ(w->statusSpeech()->lastNews(),
              "Calendar saved to " + QDir::toNativeSeparators(file));

    w.reset();
    auto notLoaded = window(file, std::nullopt, false);
    EXPECT_FALSE(notLoaded->saveCalendar());
    QMessageBox* box = message(*notLoaded);
    ASSERT_NE(box, nullptr);
    QAccessibleInterface* alert = QAccessible::queryAccessibleInterface(box);
    EXPECT_EQ(alert->role(), QAccessible::AlertMessage);
    EXPECT_EQ(alert->text(QAccessible::Name), "Calvora");
    // The text is the alert's label, once: not its description too, which is said again.
    QStringList labels;
    for (int i = 0; i < alert->childCount(); ++i) {
        if (alert->child(i)->role() == QAccessible::StaticText) {
            labels << alert->child(i)->text(QAccessible::Name);
        }
    }
    EXPECT_TRUE(labels.contains(box->text())) << labels.join(" | ").toStdString();
    EXPECT_EQ(alert->text(QAccessible::Description), "");
    EXPECT_TRUE(box->text().startsWith("The matches have not been loaded yet"));
}

TEST_F(BoardMenuTest, CtrlSSavesEveryMatchOrTheFollowedTeams) {
    const QString all = dir.filePath("all.ics");
    auto w = window(all);
    QTest::keyClick(w.get(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(suggested.endsWith("/calvora.ics")) << suggested.toStdString();
    const QByteArray written = readAll(all);
    EXPECT_TRUE(written.startsWith("BEGIN:VCALENDAR\r\n"));
    EXPECT_EQ(written.count("BEGIN:VEVENT\r\n"), 64);
    EXPECT_TRUE(written.contains("SUMMARY:Group A · Match 17: Valdoria 2–1 Marovia\r\n"));
    EXPECT_FALSE(written.contains("BEGIN:VALARM"));

    const QString team = dir.filePath("team.ics");
    auto following = window(team, QStringLiteral("valdoria"));
    EXPECT_TRUE(following->saveCalendar());
    const QByteArray teams = readAll(team);
    EXPECT_EQ(teams.count("BEGIN:VEVENT\r\n"), 3);
    EXPECT_TRUE(teams.contains("X-WR-CALNAME;VALUE=TEXT:Calvora: Valdoria\r\n"));

    // Saved again over itself, the unchanged events keep their sequence.
    EXPECT_TRUE(following->saveCalendar());
    EXPECT_EQ(readAll(team).count("SEQUENCE:1\r\n"), teams.count("SEQUENCE:1\r\n"));
}

// The board's feed server is in the UIDs, and --remind in the alarms, as for the command.
TEST_F(BoardMenuTest, CtrlSUsesTheBoardsFeedServerAndReminder) {
    const QString file = dir.filePath("remind.ics");
    auto w = window(file, std::nullopt, true, 20);
    ASSERT_TRUE(w->saveCalendar());
    const QByteArray written = readAll(file);
    EXPECT_EQ(written.count("BEGIN:VALARM\r\nACTION:DISPLAY\r\nTRIGGER:-PT20M\r\n"), 64);

    // Another server with the same feed is another tournament.
    HttpTestServer other;
    ASSERT_TRUE(other.listen());
    other.serveFile(kMatchesFeedPath, sampleFile("calvoramatches.xml"));
    MainWindowSettings s = settingsWithoutStartDelay();
    s.feedServer = other.baseUrl();
    const QString elsewhere = dir.filePath("elsewhere.ics");
    s.chooseCalendarFile = [elsewhere](QWidget*, const QString&) { return elsewhere; };
    auto second = synchronisedWindow(s);
    ASSERT_TRUE(second->saveCalendar());
    const QByteArray uid = written.mid(written.indexOf("UID:"), 40);
    EXPECT_TRUE(uid.startsWith("UID:match-1-")) << uid.toStdString();
    EXPECT_FALSE(readAll(elsewhere).contains(uid)) << uid.toStdString();
}

TEST_F(BoardMenuTest, CtrlSWithATeamTheFeedLacksSavesNothing) {
    const QString file = dir.filePath("typo.ics");
    auto w = window(file, QStringLiteral("Valdorria"));
    EXPECT_FALSE(w->saveCalendar());
    EXPECT_FALSE(QFile::exists(file));
    QMessageBox* said = nullptr;
    for (QMessageBox* box : w->findChildren<QMessageBox*>()) {
        if (box->objectName() != "teamMissingMessage") said = box;
    }
    ASSERT_NE(said, nullptr);
    EXPECT_EQ(said->text(),
              "No team 'Valdorria' in the feed; did you mean Valdoria? No calendar was saved.");
}

TEST_F(BoardMenuTest, TheContextMenuHoldsSaveCalendar) {
    const QString file = dir.filePath("menu.ics");
    auto w = window(file);
    QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(500, 300),
                            w->mapToGlobal(QPoint(500, 300)));
    QApplication::sendEvent(w.get(), &click);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->actions().size(), 2);
    EXPECT_EQ(menu->actions().at(1)->text(), "Feed server...");
    EXPECT_EQ(menu->actions().at(1)->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_L));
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

// A first start without a feed server: the trouble text's tooltip says how to set one, Ctrl+L
// asks for it, the board fills from it and the next start finds it in the configuration file.
TEST_F(BoardMenuTest, FeedServerIsSetFromTheBoardAndKept) {
    QTemporaryDir config;
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, config.path());
    MainWindowSettings s = settingsWithoutStartDelay();
    s.feedServer = QUrl(QStringLiteral("http://127.0.0.1:%1").arg(HttpTestServer::closedPort()));
    QStringList answers = {QStringLiteral("ftp://nowhere"), QStringLiteral(CALVORA_SAMPLE_DIR)};
    QStringList offered;
    s.askFeedServer = [&](QWidget*, const QString& current) -> std::optional<QString> {
        offered << current;
        return answers.takeFirst();
    };
    FrmMain w(s);
    QSignalSpy synced(&w, &FrmMain::synchronised);
    ASSERT_TRUE(w.load());
    w.show();
    ASSERT_TRUE(synced.wait(5000));
    EXPECT_EQ(w.statusLine()->text(), "Trouble in Synchronizing Game Info... ");
    EXPECT_TRUE(w.statusLine()->toolTip().endsWith(
        "\nTo read the feeds from another server: Ctrl+L, or Feed server... in the board's menu "
        "(right click)."))
        << w.statusLine()->toolTip().toStdString();

    // Something that is no feed server is refused with a message, and the question comes again
    // with the text typed; the board then fills from the answer and keeps it.
    QTest::keyClick(&w, Qt::Key_L, Qt::ControlModifier);
    QMessageBox* refused = w.findChild<QMessageBox*>();
    ASSERT_NE(refused, nullptr);
    EXPECT_TRUE(refused->text().contains("'ftp://nowhere' is neither a web address nor a folder"));
    EXPECT_EQ(offered, QStringList({s.feedServer.toString(), "ftp://nowhere"}));
    EXPECT_TRUE(answers.isEmpty());
    ASSERT_TRUE(synced.wait(5000));
    EXPECT_TRUE(synced.last().at(0).toBool());
    EXPECT_EQ(w.statusLine()->text(), "");
    EXPECT_EQ(w.timeCell(0)->text(), "11.30");
    EXPECT_EQ(w.feedServer(), QUrl::fromLocalFile(QStringLiteral(CALVORA_SAMPLE_DIR)));
    const QSettings kept(QSettings::IniFormat, QSettings::UserScope, "Calvora", "calvora");
    EXPECT_EQ(QDir(kept.value("FeedServer").toString()), QDir(QStringLiteral(CALVORA_SAMPLE_DIR)));
}

// A server that gives no board is not kept: a message says so, and the board goes on with the
// server it had, in this run and the next.
TEST_F(BoardMenuTest, FeedServerIsKeptOnlyOnceALoadFromItSucceeded) {
    QTemporaryDir config;
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, config.path());
    MainWindowSettings s = settingsWithoutStartDelay();
    const QUrl before = s.feedServer;
    const QString refusing = QStringLiteral("127.0.0.1:%1").arg(HttpTestServer::closedPort());
    s.askFeedServer = [&](QWidget*, const QString&) -> std::optional<QString> { return refusing; };
    auto w = synchronisedWindow(s);
    ASSERT_EQ(w->timeCell(0)->text(), "11.30");

    QSignalSpy synced(w.get(), &FrmMain::synchronised);
    QTest::keyClick(w.get(), Qt::Key_L, Qt::ControlModifier);
    ASSERT_TRUE(synced.wait(5000));
    EXPECT_FALSE(synced.last().at(0).toBool());
    QMessageBox* told = w->findChild<QMessageBox*>();
    ASSERT_NE(told, nullptr);
    EXPECT_TRUE(told->text().startsWith("The board could not be loaded from http://" + refusing +
                                        ", so that feed server is not kept."))
        << told->text().toStdString();
    EXPECT_TRUE(told->text().endsWith("The board goes on reading from " + before.toString() + "."))
        << told->text().toStdString();
    EXPECT_EQ(w->feedServer(), before);
    const QSettings kept(QSettings::IniFormat, QSettings::UserScope, "Calvora", "calvora");
    EXPECT_FALSE(kept.contains("FeedServer"));
    // The board is as it was, and F5 still reads the old server; a board that has loaded needs
    // no way to the demo.
    EXPECT_EQ(w->timeCell(0)->text(), "11.30");
    EXPECT_EQ(w->firstStartGuide(), nullptr);
    EXPECT_TRUE(refreshed(*w));
}

// A first start whose feed server fails shows, beside the trouble text, the way to the demo
// tournament and to the feed server dialog; a load that succeeds takes it away. A start that
// loads never shows it.
TEST_F(BoardMenuTest, AFailedFirstStartLeadsToTheDemoAndTheFeedServer) {
    QTemporaryDir config;
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, config.path());
    auto loaded = synchronisedWindow();
    EXPECT_EQ(loaded->firstStartGuide(), nullptr);

    for (const bool demoInstalled : {false, true}) {
        SCOPED_TRACE(demoInstalled ? "with the demo installed" : "without a demo");
        MainWindowSettings s = settingsWithoutStartDelay();
        s.feedServer =
            QUrl(QStringLiteral("http://127.0.0.1:%1").arg(HttpTestServer::closedPort()));
        if (demoInstalled)
            s.demoTournament = QUrl::fromLocalFile(QStringLiteral(CALVORA_SAMPLE_DIR));
        int asked = 0;
        s.askFeedServer = [&](QWidget*, const QString&) -> std::optional<QString> {
            ++asked;
            return std::nullopt;
        };
        auto w = synchronisedWindow(s);
        ASSERT_EQ(w->statusLine()->text(), "Trouble in Synchronizing Game Info... ");
        const FirstStartGuide* guide = w->firstStartGuide();
        ASSERT_NE(guide, nullptr);
        EXPECT_TRUE(guide->isVisible());
        // On the board beside the status line, clear of the instructions below it.
        EXPECT_EQ(guide->parentWidget(), w->picture());
        EXPECT_TRUE(guide->geometry().intersects(w->statusLine()->geometry()));
        EXPECT_FALSE(guide->geometry().intersects(w->instructionText()->geometry()));
        EXPECT_LE(guide->geometry().right(), 900);
        ASSERT_NE(guide->feedServerButton(), nullptr);
        EXPECT_EQ(guide->feedServerButton()->text(), "Feed server...");
        // The window, activated with the guide on it, gives it no focus: the keyboard's first
        // Tab still lands on the board's first stop.
        w->activateWindow();
        QTest::qWait(50);
        EXPECT_FALSE(guide->isAncestorOf(QApplication::focusWidget()));
        QTest::keyClick(w.get(), Qt::Key_Tab);
        EXPECT_TRUE(w->timeCell(0)->hasFocus());
        QTest::mouseClick(guide->feedServerButton(), Qt::LeftButton);
        EXPECT_EQ(asked, 1);
        if (!demoInstalled) {
            EXPECT_EQ(guide->demoButton(), nullptr);
            continue;
        }
        ASSERT_NE(guide->demoButton(), nullptr);
        EXPECT_EQ(guide->demoButton()->text(), "Demo tournament");
        QSignalSpy synced(w.get(), &FrmMain::synchronised);
        QTest::mouseClick(guide->demoButton(), Qt::LeftButton);
        ASSERT_TRUE(synced.wait(5000));
        EXPECT_TRUE(synced.last().at(0).toBool());
        EXPECT_EQ(w->timeCell(0)->text(), "11.30");
        EXPECT_FALSE(guide->isVisible());
        EXPECT_EQ(w->feedServer(), s.demoTournament);
        // The demo is shown, not kept as the server for the next start.
        const QSettings kept(QSettings::IniFormat, QSettings::UserScope, "Calvora", "calvora");
        EXPECT_FALSE(kept.contains("FeedServer"));
    }
}

// The dialog itself: OK on a text that is no feed server says why over the dialog, which stays
// open with the text selected; OK on a server closes it with that server.
TEST_F(BoardMenuTest, FeedServerDialogStaysOpenAfterARefusedText) {
    FeedServerDialog dialog(nullptr, QStringLiteral("http://127.0.0.1:8080"));
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    auto* edit = dialog.findChild<QLineEdit*>();
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->text(), "http://127.0.0.1:8080");
    edit->setText(QStringLiteral("ftp://nowhere"));
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_TRUE(dialog.isVisible());
    auto* message = dialog.findChild<QMessageBox*>();
    ASSERT_NE(message, nullptr);
    EXPECT_TRUE(message->text().contains("'ftp://nowhere' is neither a web address nor a folder"));
    EXPECT_EQ(edit->selectedText(), "");
    message->accept();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(edit->text(), "ftp://nowhere");
    EXPECT_EQ(edit->selectedText(), "ftp://nowhere");

    edit->setText(QStringLiteral(CALVORA_SAMPLE_DIR));
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.server(), QUrl::fromLocalFile(QStringLiteral(CALVORA_SAMPLE_DIR)));
}

}  // namespace
}  // namespace calvora
