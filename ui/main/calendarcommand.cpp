/*
 * Loads the matches feed for the command line, turns it into an iCalendar export, and writes it.
 * The same write path also serves the board. RunCalendarExport spins a local event loop until the
 * FeedLoader finishes. It then exports either straight to standard output or through
 * WriteCalendarFile, which first reads any earlier export at the path and then writes atomically.
 * Every failure ends in one line on standard error through sayLine and exit code 1. Left-out
 * matches are reported the same way but do not change the exit code.
 */
#include "ui/main/calendarcommand.h"

#include <QDateTime>
#include <QEventLoop>
#include <QFile>
#include <cstdio>

#include "core/calendarexport.h"
#include "core/followedteam.h"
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
    // Whatever IsRegularFile refuses yields an empty string, so the export starts without earlier
    // events.
    if (!IsRegularFile(path)) return {};
    QFile file(path);
    // The size is checked before opening. A file that is too large or unreadable counts as no
    // earlier export rather than as an error, and the write still goes ahead.
    if (file.size() > kMaxEarlierExportBytes || !file.open(QIODevice::ReadOnly)) return {};
    return file.readAll().toStdString();
}

bool writeToStandardOutput(const std::string& text) {
    const bool written = std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
    // fflush is evaluated first, so buffered bytes reach the stream before ferror is checked. A
    // short fwrite still fails through `written`.
    return std::fflush(stdout) == 0 && written && !std::ferror(stdout);
}

CalendarRequest requestFor(const CalendarChoice& choice) {
    CalendarRequest request;
    if (choice.team) request.team = choice.team->toStdString();
    request.now = QDateTime::currentSecsSinceEpoch();
    // The fully encoded feed address, so standard output and file exports of the same server name
    // their source identically.
    request.source =
        FeedAddress(choice.feedServer, kMatchesFeedPath).toString(QUrl::FullyEncoded).toStdString();
    request.remindMinutes = choice.remindMinutes;
    return request;
}

}  // namespace

QString NoTeamSentence(const QString& team, const CalendarExport& calendar) {
    return QString::fromStdString(NoTeamText(team.toStdString(), calendar.closestTeams));
}

CalendarFile WriteCalendarFile(const FeedDocument& matches, const CalendarChoice& choice,
                               const QString& path) {
    CalendarFile file;
    const std::string earlier = earlierExport(path);
    CalendarRequest request = requestFor(choice);
    request.previousExport = earlier;
    file.calendar = ExportCalendar(matches, request);
    if (choice.team && !file.calendar.team) {
        file.teamMissing = true;
        return file;
    }
    file.written = WriteFileAtomically(path, QByteArray::fromStdString(file.calendar.text));
    return file;
}

int RunCalendarExport(const CommandLine& command) {
    const QUrl address = FeedAddress(command.feedServer, kMatchesFeedPath);
    FeedLoader loader;
    loader.setListElement(kMatchesList);
    loader.setRecordElement(kMatchRecord);
    QEventLoop loop;
    QObject::connect(&loader, &FeedLoader::finished, &loop, &QEventLoop::quit);
    loader.start(address);
    // start may already have finished. Running the loop then would wait for a finished signal that
    // was already sent.
    if (loader.isLoading()) loop.exec();
    const std::unique_ptr<FeedDocument> document = loader.takeDocument();
    // A good outcome without a document is treated as a failed load too.
    if (!loader.outcome() || !document) {
        sayLine(QStringLiteral("the matches feed %1 could not be loaded: %2.")
                    .arg(QString::fromStdString(loader.outcome().where),
                         QString::fromStdString(loader.outcome().description)));
        return 1;
    }

    const CalendarChoice choice{command.team, command.feedServer, command.remindMinutes};
    const bool toStandardOutput = command.calendarFile == QLatin1String("-");
    CalendarFile file;
    // Standard output bypasses WriteCalendarFile: no earlier export is read and nothing is written
    // atomically, but teamMissing is decided by the same rule.
    if (toStandardOutput) {
        file.calendar = ExportCalendar(*document, requestFor(choice));
        file.teamMissing = command.team && !file.calendar.team;
    } else {
        file = WriteCalendarFile(*document, choice, command.calendarFile);
    }
    const CalendarExport& calendar = file.calendar;
    if (file.teamMissing) {
        const QString sentence = NoTeamSentence(*command.team, calendar);
        // A sentence that ends in a question mark gets no added full stop.
        sayLine(sentence.endsWith(QLatin1Char('?')) ? sentence : sentence + QLatin1Char('.'));
        return 1;
    }
    // Reported even when the write below then fails.
    for (const LeftOutMatch& match : calendar.leftOut) {
        sayLine(QStringLiteral("%1 left out of the calendar: %2.")
                    .arg(QString::fromStdString(match.where), QString::fromStdString(match.why)));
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
