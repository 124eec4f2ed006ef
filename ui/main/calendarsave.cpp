/*
 * Backs the board's Save calendar action. It asks for a path, writes through WriteCalendarFile,
 * and reports each failure in a message box, returning true only when the file was written.
 */
#include "ui/main/calendarsave.h"

#include <QDir>
#include <QFileDialog>
#include <QStandardPaths>

#include "ui/main/calendarcommand.h"
#include "ui/messages.h"

namespace calvora {

namespace {

constexpr const char* kDefaultName = "calvora.ics";

void tell(QWidget* window, const QString& text) {
    ShowMessage(window, QStringLiteral("Calvora"), text);
}

QString suggestedFile() {
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // An unknown or missing Documents folder falls back to the home folder.
    if (folder.isEmpty() || !QDir(folder).exists()) folder = QDir::homePath();
    return QDir(folder).filePath(QString::fromLatin1(kDefaultName));
}

}  // namespace

QString AskForCalendarFile(QWidget* parent, const QString& suggested) {
    return QFileDialog::getSaveFileName(parent, QStringLiteral("Save calendar"), suggested,
                                        QStringLiteral("iCalendar files (*.ics);;All files (*)"));
}

bool SaveCalendar(QWidget* window, const FeedDocument* matches, const CalendarChoice& choice,
                  const ChooseCalendarFile& choose, QString* savedTo) {
    // A null document means the feed has not loaded yet.
    if (!matches) {
        tell(window, QStringLiteral("The matches have not been loaded yet: there is no calendar "
                                    "to save."));
        return false;
    }
    // A caller's chooser replaces the file dialog when set. An empty path means the user
    // cancelled, so the call returns false without a message.
    const QString path = (choose ? choose : AskForCalendarFile)(window, suggestedFile());
    if (path.isEmpty()) return false;
    const CalendarFile file = WriteCalendarFile(*matches, choice, path);
    if (file.teamMissing) {
        QString sentence = NoTeamSentence(*choice.team, file.calendar);
        // NoTeamSentence starts in lower case for standard-error use, so its first letter is
        // raised for the dialog.
        sentence[0] = sentence[0].toUpper();
        tell(window, QStringLiteral("%1%2 No calendar was saved.")
                         .arg(sentence, sentence.endsWith(QLatin1Char('?')) ? "" : "."));
        return false;
    }
    if (!file.written) {
        tell(window, QStringLiteral("The calendar could not be written to %1: %2.")
                         .arg(QDir::toNativeSeparators(path),
                              QString::fromStdString(file.written.description)));
        return false;
    }
    // Optional, and set only after a successful write.
    if (savedTo) *savedTo = path;
    return true;
}

}  // namespace calvora
