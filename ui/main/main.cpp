// Calvora: the tournament board. Starts the main window and runs until the last window closes.
#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QStandardPaths>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/programfiles.h"
#include "platform/shell.h"
#include "ui/main/benchmarkhooks.h"
#include "ui/main/calendarcommand.h"
#include "ui/main/commandline.h"
#include "ui/main/frmmain.h"
#include "ui/main/startfailure.h"

namespace {

// The calendar export, --help and --version make no window, and so no window application,
// which would need a display: a core application reads their command line, and Qt's window
// options in it are unknown options there.
bool withoutWindow(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const QByteArray arg(argv[i]);
        if (arg == "--") break;
        if (arg == "--help" || arg == "-h" || arg == "--version" || arg == "-v" ||
            arg == "--export-calendar" || arg.startsWith("--export-calendar=")) {
            return true;
        }
    }
    return false;
}

// Qt ends a program that can open no display, or that lacks the platform plugin asked for, with
// an abort and a page of advice; this one ends with a line that names which, and exit code 1.
// What Qt says while the application object is made is held back until it is made, so that the
// failure is just that line.
QString g_x11Display;
QString g_waylandDisplay;
struct HeldMessage {
    QtMsgType type;
    QByteArray category;
    QString text;
};
std::vector<HeldMessage> g_held;

void holdOrEnd(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type == QtFatalMsg) {
        QStringList said;
        for (const HeldMessage& held : g_held) said << held.text;
        said << message;
        std::fprintf(
            stderr, "%s\n",
            qPrintable(calvora::DescribeStartFailure(said, g_x11Display, g_waylandDisplay)));
        std::fflush(stderr);
        std::_Exit(1);
    }
    g_held.push_back({type, context.category ? context.category : "", message});
}

// The display X11 will try: -display, else DISPLAY.
QString x11DisplayName(const QStringList& arguments) {
    for (qsizetype i = 1; i + 1 < arguments.size(); ++i) {
        if (arguments[i] == QLatin1String("-display") || arguments[i] == QLatin1String("--display"))
            return arguments[i + 1];
    }
    return qEnvironmentVariable("DISPLAY");
}

std::optional<QString> environmentValue(const char* name) {
    if (!qEnvironmentVariableIsSet(name)) return std::nullopt;
    return qEnvironmentVariable(name);
}

// The command line as the application object left it, with the reminder from the configuration
// file where the command line gives none.
calvora::CommandLine readCommandLine() {
    // The program's folder as Qt knows it.
    const QString programFolder = QCoreApplication::applicationDirPath();
    const calvora::FeedServerSources sources{
        environmentValue("CALVORA_FEED_SERVER"), calvora::ConfiguredFeedServer(),
        QStringLiteral(CALVORA_FEED_SERVER), calvora::DemoTournamentFolder(programFolder)};
    calvora::CommandLine command =
        calvora::ParseCommandLine(QCoreApplication::arguments(), sources, QDir::currentPath());
    if (command.action == calvora::CommandLine::Action::Run ||
        command.action == calvora::CommandLine::Action::ExportCalendar) {
        const auto remind =
            calvora::ChooseRemind(command.remindMinutes, calvora::ConfiguredRemind());
        if (!remind) {
            command.action = calvora::CommandLine::Action::Fail;
            command.message = remind.error();
        } else {
            command.remindMinutes = *remind;
        }
    }
    return command;
}

// Everything but showing the board: the exit code.
int finish(const calvora::CommandLine& command) {
    switch (command.action) {
        case calvora::CommandLine::Action::Help:
        case calvora::CommandLine::Action::Version:
            std::fputs(qPrintable(command.message), stdout);
            return 0;
        case calvora::CommandLine::Action::Fail:
            std::fprintf(stderr, "%s\n", qPrintable(command.message));
            return 2;
        case calvora::CommandLine::Action::ExportCalendar:
            return calvora::RunCalendarExport(command);
        case calvora::CommandLine::Action::Run:
            break;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication::setApplicationName(QStringLiteral("Calvora"));
    QCoreApplication::setApplicationVersion(QStringLiteral(CALVORA_VERSION));

    if (withoutWindow(argc, argv)) {
        QCoreApplication app(argc, argv);
        const calvora::CommandLine command = readCommandLine();
        // A value that only looks like one of those options ("--team --help") asks for the
        // board after all: the window application reads the command line again.
        if (command.action != calvora::CommandLine::Action::Run) return finish(command);
    }

    QStringList arguments;
    for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
    g_x11Display = x11DisplayName(arguments);
    // Qt's Wayland platform, like every Wayland client, tries wayland-0 when none is named.
    g_waylandDisplay = qEnvironmentVariable("WAYLAND_DISPLAY", QStringLiteral("wayland-0"));
    const QtMessageHandler qtHandler = qInstallMessageHandler(holdOrEnd);
    QApplication app(argc, argv);
    qInstallMessageHandler(qtHandler);
    for (const HeldMessage& held : g_held) {
        const QMessageLogContext context(nullptr, 0, nullptr, held.category.constData());
        qtHandler ? qtHandler(held.type, context, held.text)
                  : qt_message_output(held.type, context, held.text);
    }
    g_held.clear();
    const calvora::CommandLine command = readCommandLine();
    if (command.action != calvora::CommandLine::Action::Run) return finish(command);
    // Ties the windows to the desktop entry, so the desktop shows its name and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral(CALVORA_APP_ID));

    calvora::RemoveOldPictureCache(QStandardPaths::writableLocation(QStandardPaths::CacheLocation));

    calvora::MainWindowSettings settings;
    settings.feedServer = command.feedServer;
    const QString demo = calvora::DemoTournamentFolder(QCoreApplication::applicationDirPath());
    if (!demo.isEmpty()) settings.demoTournament = QUrl::fromLocalFile(demo);
    settings.programDirectory = calvora::ProgramFilesFolder(
        QCoreApplication::applicationDirPath(),
        QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation));
    settings.homePage = QStringLiteral(CALVORA_HOME_PAGE);
    settings.openLink = calvora::OpenLink;
    settings.refreshMinutes = command.refreshMinutes;
    settings.team = calvora::ChooseTeam(command.team, calvora::ConfiguredTeam());
    settings.notify = command.notify;
    settings.remindMinutes = command.remindMinutes;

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
