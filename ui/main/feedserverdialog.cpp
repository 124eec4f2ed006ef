/*
 * Lets the user replace the feed server from the board. AskForFeedServer either runs
 * FeedServerDialog, which re-asks inside done(), or loops over an injected ask function; each text
 * is checked with ReadFeedServer against the process's current directory. Neither path stores
 * anything: after a load, the caller uses KeepFeedServer to store the address or
 * TellFeedServerFailed to explain why it was dropped. All messages share one helper titled "Feed
 * server".
 */
#include "ui/main/feedserverdialog.h"

#include <QDir>
#include <QLineEdit>

#include "ui/main/commandline.h"
#include "ui/messages.h"

namespace calvora {

namespace {

// Not modal: the board goes on while the message is up.
QMessageBox* tell(QWidget* parent, const QString& message) {
    return ShowMessage(parent, QStringLiteral("Feed server"), message);
}

QString refusal(const QString& reason) {
    return QStringLiteral("The feed server %1").arg(reason);
}

}  // namespace

FeedServerDialog::FeedServerDialog(QWidget* parent, const QString& current) : QInputDialog(parent) {
    setWindowTitle(QStringLiteral("Feed server"));
    setLabelText(
        QStringLiteral("Where the feeds are read from: an http:// or https:// address, host:port "
                       "or a folder that holds calvora/calvoramatches.xml."));
    setInputMode(QInputDialog::TextInput);
    setTextValue(current);
}

void FeedServerDialog::done(int result) {
    // Cancel and closing pass straight through; only OK is checked.
    if (result != QDialog::Accepted) {
        QInputDialog::done(result);
        return;
    }
    // Relative folders are resolved against the process's current directory.
    const auto server = ReadFeedServer(textValue(), QDir::currentPath());
    if (server) {
        m_server = *server;
        QInputDialog::done(result);
        return;
    }
    // Over the dialog, which stays: back in it, the text is selected to be typed over.
    QMessageBox* box = tell(this, refusal(server.error()));
    // Window-modal, so only the dialog is blocked while the reason is up; QInputDialog::done is
    // not called, so the dialog stays open.
    box->setWindowModality(Qt::WindowModal);
    // Tied to this dialog's lifetime through the context object; findChild finds QInputDialog's
    // own line edit.
    connect(box, &QMessageBox::finished, this, [this] {
        if (auto* edit = findChild<QLineEdit*>()) {
            edit->setFocus();
            edit->selectAll();
        }
    });
}

QString ShownFeedServer(const QUrl& server) {
    // A local file URL shows as a plain path, so a folder reads back as the user typed it.
    return server.isLocalFile() ? server.toLocalFile() : server.toString();
}

std::optional<QUrl> AskForFeedServer(QWidget* parent, const QUrl& current,
                                     const AskFeedServer& ask) {
    // Without an injected ask, the real dialog runs modally and its done() does the re-asking.
    if (!ask) {
        FeedServerDialog dialog(parent, ShownFeedServer(current));
        if (dialog.exec() != QDialog::Accepted) return std::nullopt;
        return dialog.server();
    }
    QString shown = ShownFeedServer(current);
    // Each refused text becomes the next default so that the user can correct it; only cancelling,
    // which returns no value, ends the loop.
    for (;;) {
        const std::optional<QString> typed = ask(parent, shown);
        if (!typed) return std::nullopt;
        const auto server = ReadFeedServer(*typed, QDir::currentPath());
        if (server) return *server;
        tell(parent, refusal(server.error()));
        shown = *typed;
    }
}

void KeepFeedServer(QWidget* parent, const QUrl& server) {
    // Kept as the server itself names it, so that the next start reads it whatever its folder.
    if (!SaveConfiguredFeedServer(ShownFeedServer(server))) {
        tell(parent, QStringLiteral("The feed server is used now, but it cannot be kept for the "
                                    "next start: the configuration file cannot be written."));
    }
}

void TellFeedServerFailed(QWidget* parent, const QUrl& tried, const QString& why,
                          const QUrl& kept) {
    QString message =
        QStringLiteral("The board could not be loaded from %1, so that feed server is not kept.")
            .arg(ShownFeedServer(tried));
    // An empty reason adds no blank paragraph.
    if (!why.isEmpty()) message += QStringLiteral("\n\n%1").arg(why);
    message += QStringLiteral("\n\nThe board goes on reading from %1.").arg(ShownFeedServer(kept));
    tell(parent, message);
}

}  // namespace calvora
