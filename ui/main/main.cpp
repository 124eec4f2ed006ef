// Calvora: the tournament board. Starts the main window and runs until the last window closes.
#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <memory>

#include "platform/shell.h"
#include "ui/main/benchmarkhooks.h"
#include "ui/main/frmmain.h"

namespace {

// A feed server is a web address or a folder; a relative folder is taken from where the user is.
QString normaliseFeedServer(const QString& server) {
    if (server.contains(QLatin1String("://"))) return server;
    return QFileInfo(server).absoluteFilePath();
}

// --help and --version answer without a display.
bool onlyAsksForInformation(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const QByteArray arg(argv[i]);
        if (arg == "--help" || arg == "-h" || arg == "-?" || arg == "--help-all" ||
            arg == "--version" || arg == "-v") {
            return true;
        }
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    std::unique_ptr<QCoreApplication> app;
    if (onlyAsksForInformation(argc, argv)) {
        app = std::make_unique<QCoreApplication>(argc, argv);
    } else {
        app = std::make_unique<QApplication>(argc, argv);
    }
    QCoreApplication::setApplicationName(QStringLiteral("Calvora"));
    QCoreApplication::setApplicationVersion(QStringLiteral(CALVORA_VERSION));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Shows the 64 matches of the tournament with kick-off times in your local "
                       "time zone, the results, match details and the group standings."));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption feedServer(
        QStringLiteral("feed-server"),
        QStringLiteral("Where the feeds are read from: an http://host[:port] address, or a folder "
                       "that holds calvora/calvoramatches.xml and calvora/calvorateams.xml. "
                       "Default: %1")
            .arg(QStringLiteral(CALVORA_FEED_SERVER)),
        QStringLiteral("address"), QStringLiteral(CALVORA_FEED_SERVER));
    parser.addOption(feedServer);
    QCommandLineOption exitAfter(QStringLiteral("exit-after"),
                                 QStringLiteral("For benchmarks: end once shown or synced."),
                                 QStringLiteral("moment"));
    exitAfter.setFlags(QCommandLineOption::HiddenFromHelp);
    parser.addOption(exitAfter);
    parser.process(*app);

    calvora::MainWindowSettings settings;
    settings.feedServer = normaliseFeedServer(parser.value(feedServer));
    settings.programDirectory = QCoreApplication::applicationDirPath();
    settings.homePage = QStringLiteral(CALVORA_HOME_PAGE);
    settings.openLink = calvora::OpenLink;

    auto* window = new calvora::FrmMain(settings);
    window->setAttribute(Qt::WA_DeleteOnClose);
    if (const calvora::FileOutcome started = window->load(); !started) {
        QMessageBox::critical(nullptr, QStringLiteral("Calvora"),
                              QString::fromStdString(started.description));
        delete window;
        return 1;
    }
    calvora::EndProgramAfter(parser.value(exitAfter), window);
    window->show();
    return app->exec();
}
