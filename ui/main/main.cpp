// Calvora: the tournament board. Starts the main window and runs until the last window closes.
#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QTimer>
#include <cstdio>
#include <memory>

#include "frmmain.h"
#include "peakmemory.h"
#include "shell.h"

namespace {

// A feed server is a web address or a folder; a relative folder is taken from where the user is.
QString normaliseFeedServer(const QString& server) {
    if (server.contains(QLatin1String("://"))) return server;
    return QFileInfo(server).absoluteFilePath();
}

// Ends the program once the board has been painted, for the start-up benchmark.
class ExitWhenPainted : public QObject {
  public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !m_done) {
            m_done = true;
            QTimer::singleShot(0, qApp, [] {
                std::fprintf(stderr, "peak_rss_kb=%s\n",
                             calvora::PeakResidentKilobytes().constData());
                QCoreApplication::quit();
            });
        }
        return QObject::eventFilter(watched, event);
    }

  private:
    bool m_done = false;
};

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
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/calvora.png")));

    calvora::MainWindowSettings settings;
    settings.feedServer = normaliseFeedServer(parser.value(feedServer));
    settings.programDirectory = QCoreApplication::applicationDirPath();
    settings.homePage = QStringLiteral(CALVORA_HOME_PAGE);
    settings.openLink = calvora::OpenLink;

    auto* window = new calvora::FrmMain(settings);
    window->setAttribute(Qt::WA_DeleteOnClose);
    if (const auto error = window->load()) {
        QMessageBox::critical(nullptr, QStringLiteral("Calvora"), *error);
        delete window;
        return 1;
    }

    const QString moment = parser.value(exitAfter);
    if (moment == QLatin1String("shown")) {
        window->picture()->installEventFilter(new ExitWhenPainted(window));
    } else if (moment == QLatin1String("synced")) {
        QObject::connect(window, &calvora::FrmMain::synchronised, qApp, [](bool loaded) {
            std::fprintf(stderr, "feed_loaded=%d peak_rss_kb=%s\n", loaded ? 1 : 0,
                         calvora::PeakResidentKilobytes().constData());
            QCoreApplication::quit();
        });
    }
    window->show();
    return app->exec();
}
