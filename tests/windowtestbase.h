#pragma once

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <string>

#include "tests/support/httptestserver.h"
#include "tests/testdata.h"
#include "ui/main/frmmain.h"

namespace calvora {

inline QString sampleFile(const char* name) {
    return QString::fromStdString(samplePath(name));
}

// The sample's matches feed, for a test to edit with tests/feededit.h.
inline std::string sampleMatches() {
    return readFile(samplePath("calvoramatches.xml"));
}

inline HttpTestServer::Route answer(const QByteArray& body, int status = 200,
                                    QList<QPair<QByteArray, QByteArray>> headers = {}) {
    return {status, body, std::move(headers), HttpTestServer::Behaviour::Answer};
}

// What a screen reader says for the widget.
inline QString accessibleName(QWidget* widget) {
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(widget);
    return a ? a->text(QAccessible::Name) : QString("<none>");
}

// A program folder of its own, a loopback feed server with the sample matches, and no window
// left open afterwards (details and points windows have no owner and would outlive a test).
class WindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(server.listen());
        server.serveFile(kMatchesFeedPath, sampleFile("calvoramatches.xml"));
        server.serveFile(kTeamsFeedPath, sampleFile("calvorateams.xml"));
    }

    void TearDown() override {
        for (QWidget* w : QApplication::topLevelWidgets()) w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    MainWindowSettings settings(std::optional<qreal> dpi = 96.0) {
        MainWindowSettings s;
        s.feedServer = server.baseUrl();
        s.programDirectory = dir.path();
        s.homePage = QStringLiteral("https://calvora.example/");
        s.logicalDpi = dpi;
        s.openLink = [this](const QString& address) {
            openedLinks << address;
            return false;  // as when no browser is installed
        };
        // Room for a slow machine (the first fetch also loads the HTTP module), well inside the
        // tests' 5 s waits; the test of a silent server sets a short one of its own.
        s.feedTimeoutMs = 3000;
        return s;
    }

    // For a test that waits for the first synchronisation: it starts as soon as the event loop
    // runs, not a second after start-up.
    MainWindowSettings settingsWithoutStartDelay() {
        MainWindowSettings s = settings();
        s.startDelayMs = 0;
        return s;
    }

    // A loaded, shown window whose synchronisation has ended.
    std::unique_ptr<FrmMain> synchronisedWindow() {
        return synchronisedWindow(settingsWithoutStartDelay());
    }
    std::unique_ptr<FrmMain> synchronisedWindow(MainWindowSettings s) {
        auto w = std::make_unique<FrmMain>(std::move(s));
        QSignalSpy spy(w.get(), &FrmMain::synchronised);
        EXPECT_TRUE(w->load());
        w->show();
        EXPECT_TRUE(spy.wait(5000));
        return w;
    }

    // F5 on the board: whether the synchronisation it starts ended with the feed loaded.
    static bool refreshed(FrmMain& w) {
        QSignalSpy synced(&w, &FrmMain::synchronised);
        QTest::keyClick(&w, Qt::Key_F5);
        return synced.wait(5000) && synced.value(0).value(0).toBool();
    }

    QTemporaryDir dir;
    HttpTestServer server;
    QStringList openedLinks;
};

}  // namespace calvora
