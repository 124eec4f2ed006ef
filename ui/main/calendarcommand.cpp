#include "ui/main/calendarcommand.h"

#include <QDateTime>
#include <QEventLoop>
#include <QFile>
#include <cstdio>

#include "core/calendarexport.h"
#include "platform/feedloader.h"
#include "platform/programfiles.h"

namespace calvora {

namespace {

constexpr const char* kProgram = "calvora";
// An earlier export larger than this is not one of ours: a feed at the cap gives far less.
constexpr qint64 kMaxEarlierExportBytes = 256 * 1024 * 1024;

void sayLine(const QString& line) {
    std::fprintf(stderr, "%s: %s\n", kProgram, line.toLocal8Bit().constData());
}

// The file's earlier export, which keeps unchanged events' SEQUENCE and LAST-MODIFIED; empty
// when there is none to read.
std::string earlierExport(const QString& path) {
    if (!IsRegularFile(path)) return {};
    QFile file(path);
    if (file.size() > kMaxEarlierExportBytes || !file.open(QIODevice::ReadOnly)) return {};
    return file.readAll().toStdString();
}

bool writeToStandardOutput(const std::string& text) {
    const bool written = std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
    return std::fflush(stdout) == 0 && written && !std::ferror(stdout);
}

}  // namespace

CalendarFile WriteCalendarFile(const FeedDocument& matches, const std::optional<QString>& team,
                               const QString& path) {
    CalendarFile file;
    file.calendar = ExportCalendar(
        matches, team ? std::optional<std::string>(team->toStdString()) : std::nullopt,
        QDateTime::currentSecsSinceEpoch(), earlierExport(path));
    file.written = WriteFileAtomically(path, QByteArray::fromStdString(file.calendar.text));
    return file;
}

int RunCalendarExport(const CommandLine& command) {
    const QUrl address = FeedAddress(command.feedServer, kMatchesFeedPath);
    FeedLoader loader;
    loader.setListElement(kMatchesList);
    QEventLoop loop;
    QObject::connect(&loader, &FeedLoader::finished, &loop, &QEventLoop::quit);
    loader.start(address);
    if (loader.isLoading()) loop.exec();
    const std::unique_ptr<FeedDocument> document = loader.takeDocument();
    if (!loader.outcome() || !document) {
        sayLine(QStringLiteral("the matches feed %1 could not be loaded: %2.")
                    .arg(QString::fromStdString(loader.outcome().where),
                         QString::fromStdString(loader.outcome().description)));
        return 1;
    }

    const bool toStandardOutput = command.calendarFile == QLatin1String("-");
    CalendarFile file;
    if (toStandardOutput) {
        file.calendar = ExportCalendar(
            *document,
            command.team ? std::optional<std::string>(command.team->toStdString()) : std::nullopt,
            QDateTime::currentSecsSinceEpoch());
    } else {
        file = WriteCalendarFile(*document, command.team, command.calendarFile);
    }
    const CalendarExport& calendar = file.calendar;
    for (const LeftOutMatch& match : calendar.leftOut) {
        sayLine(QStringLiteral("%1 left out of the calendar: %2.")
                    .arg(QString::fromStdString(match.where), QString::fromStdString(match.why)));
    }
    if (command.team && calendar.events == 0 && calendar.leftOut.empty()) {
        sayLine(QStringLiteral("no match of the team '%1' in the feed; the calendar is empty.")
                    .arg(command.team->trimmed()));
    }

    if (toStandardOutput) {
        if (!writeToStandardOutput(calendar.text)) {
            sayLine(QStringLiteral("the calendar could not be written to standard output."));
            return 1;
        }
        return 0;
    }
    if (!file.written) {
        sayLine(QStringLiteral("the calendar could not be written to %1: %2.")
                    .arg(command.calendarFile, QString::fromStdString(file.written.description)));
        return 1;
    }
    return 0;
}

}  // namespace calvora
