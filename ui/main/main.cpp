// Calvora: the tournament board. Starts the main window and runs until the last window closes.
#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QStandardPaths>
#include <cstdio>
#include <memory>

#include "platform/fontlist.h"
#include "platform/programfiles.h"
#include "platform/shell.h"
#include "ui/main/benchmarkhooks.h"
#include "ui/main/calendarcommand.h"
#include "ui/main/commandline.h"
#include "ui/main/frmmain.h"

namespace {

// --help needs an application object to name the program; nothing else may make one before the
// command line has been read, since a widget application without a display aborts.
bool asksForHelp(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const QByteArray arg(argv[i]);
        if (arg == "--help" || arg == "-h") return true;
    }
    return false;
}

std::optional<QString> environmentValue(const char* name) {
    if (!qEnvironmentVariableIsSet(name)) return std::nullopt;
    return qEnvironmentVariable(name);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication::setApplicationName(QStringLiteral("Calvora"));
    QCoreApplication::setApplicationVersion(QStringLiteral(CALVORA_VERSION));

    std::unique_ptr<QCoreApplication> helpApp;
    if (asksForHelp(argc, argv)) helpApp = std::make_unique<QCoreApplication>(argc, argv);
    QStringList arguments;
    for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
    const calvora::FeedServerSources sources{environmentValue("CALVORA_FEED_SERVER"),
                                             calvora::ConfiguredFeedServer(),
                                             QStringLiteral(CALVORA_FEED_SERVER)};
    const calvora::CommandLine command =
        calvora::ParseCommandLine(arguments, sources, QDir::currentPath());
    switch (command.action) {
        case calvora::CommandLine::Action::Help:
        case calvora::CommandLine::Action::Version:
            std::fputs(qPrintable(command.message), stdout);
            return 0;
        case calvora::CommandLine::Action::Fail:
            std::fprintf(stderr, "%s\n", qPrintable(command.message));
            return 2;
        case calvora::CommandLine::Action::ExportCalendar: {
            // No window: a core application needs no display.
            QCoreApplication app(argc, argv);
            return calvora::RunCalendarExport(command);
        }
        case calvora::CommandLine::Action::Run:
            break;
    }

    QApplication app(argc, argv);
    const calvora::FontListReader fontList;
    // Ties the windows to the desktop entry, so the desktop shows its name and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral(CALVORA_APP_ID));

    calvora::MainWindowSettings settings;
    settings.feedServer = command.feedServer;
    settings.programDirectory = calvora::ProgramFilesFolder(
        QCoreApplication::applicationDirPath(),
        QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation));
    settings.artworkCacheFile =
        QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + "/artwork.pixels";
    settings.homePage = QStringLiteral(CALVORA_HOME_PAGE);
    settings.openLink = calvora::OpenLink;
    settings.refreshMinutes = command.refreshMinutes;
    settings.team = calvora::ChooseTeam(command.team, calvora::ConfiguredTeam());
    settings.notify = command.notify;

    auto* window = new calvora::FrmMain(settings);
    window->setAttribute(Qt::WA_DeleteOnClose);
    if (const calvora::FileOutcome started = window->load(); !started) {
        QMessageBox::critical(nullptr, QStringLiteral("Calvora"),
                              QString::fromStdString(started.description));
        delete window;
        return 1;
    }
    calvora::EndProgramAfter(command.exitAfter, window);
    window->show();
    return app.exec();
}
