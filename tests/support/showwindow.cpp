// For the screenshots of the Wayland test, where no key or click can reach a window: shows one of
// the program's windows as the board opens it, alone on the screen, and prints "shown" once it
// has been painted, with its caption. Ends when the test ends it; the board's artwork file is
// written to the current folder.
// Usage: calvora_show_window SAMPLE_FOLDER details SLOT | points
//        calvora_show_window reference CAPTION WIDTH
//   details   the board, loaded and synchronised but hidden, opens slot SLOT's details
//   points    the board opens the points table
//   reference a tool window WIDTH pixels wide with the caption and a magenta client area, to
//             compare title bars with
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QTimer>
#include <QUrl>
#include <QWidget>
#include <cstdio>

#include "ui/main/frmmain.h"
#include "ui/windows.h"

namespace {

int usage() {
    std::fputs(
        "usage: calvora_show_window SAMPLE_FOLDER details SLOT | SAMPLE_FOLDER points\n"
        "       calvora_show_window reference CAPTION WIDTH\n",
        stderr);
    return 2;
}

// "shown: CAPTION" once the window's first frames are out; the test still compares until they
// match.
void sayShownAfterPaint(QWidget* window) {
    QTimer::singleShot(500, window, [window] {
        std::printf("shown: %s\n", qPrintable(window->windowTitle()));
        std::fflush(stdout);
    });
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 4 && args[1] == QLatin1String("reference")) {
        QWidget window;
        window.setWindowTitle(args[2]);
        calvora::MakeToolWindow(&window);
        // A colour no frame uses, so that the test finds where the title bar ends.
        calvora::SetBackground(&window, QColor(255, 0, 255));
        window.setFixedSize(args[3].toInt(), 100);
        calvora::ShowOver(&window, nullptr);
        sayShownAfterPaint(&window);
        return app.exec();
    }
    const bool details = args.size() == 4 && args[2] == QLatin1String("details");
    const bool points = args.size() == 3 && args[2] == QLatin1String("points");
    if (!details && !points) return usage();

    calvora::MainWindowSettings settings;
    settings.feedServer = QUrl::fromLocalFile(QFileInfo(args[1]).absoluteFilePath());
    // The board writes its artwork here, in the test's folder.
    settings.programDirectory = QDir::currentPath();
    settings.startDelayMs = 0;
    calvora::FrmMain board(settings);
    if (!board.load()) return 1;
    QObject::connect(&board, &calvora::FrmMain::synchronised, &board, [&](bool loaded) {
        if (!loaded) {
            std::fputs("calvora_show_window: the sample did not load\n", stderr);
            QCoreApplication::exit(1);
            return;
        }
        if (details) {
            board.ShowMatchDetails(args[3].toInt());
            sayShownAfterPaint(board.detailsWindow());
        } else {
            board.ShowPointsTable();
            sayShownAfterPaint(board.pointsWindow());
        }
    });
    return app.exec();
}
