#include "ui/main/feedserverdialog.h"

#include <QDir>
#include <QInputDialog>
#include <QMessageBox>

#include "ui/main/commandline.h"

namespace calvora {

namespace {

std::optional<QString> askInADialog(QWidget* parent, const QString& current) {
    bool ok = false;
    const QString typed = QInputDialog::getText(
        parent, QStringLiteral("Feed server"),
        QStringLiteral("Where the feeds are read from: an http:// or https:// address, host:port "
                       "or a folder that holds calvora/calvoramatches.xml."),
        QLineEdit::Normal, current, &ok);
    if (!ok) return std::nullopt;
    return typed;
}

// Not modal: the board goes on while the message is up.
void tell(QWidget* parent, const QString& message) {
    auto* box = new QMessageBox(QMessageBox::Warning, QStringLiteral("Feed server"), message,
                                QMessageBox::Ok, parent);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setModal(false);
    box->show();
}

}  // namespace

std::optional<QUrl> ChangeFeedServer(QWidget* parent, const QUrl& current,
                                     const AskFeedServer& ask) {
    const QString shown = current.isLocalFile() ? current.toLocalFile() : current.toString();
    const std::optional<QString> typed = ask ? ask(parent, shown) : askInADialog(parent, shown);
    if (!typed) return std::nullopt;
    const auto server = ReadFeedServer(*typed, QDir::currentPath());
    if (!server) {
        tell(parent, QStringLiteral("The feed server %1").arg(server.error()));
        return std::nullopt;
    }
    // Kept as the server itself names it, so that the next start reads it whatever its folder.
    const QString kept = server->isLocalFile() ? server->toLocalFile() : server->toString();
    if (!SaveConfiguredFeedServer(kept)) {
        tell(parent, QStringLiteral("The feed server is used now, but it cannot be kept for the "
                                    "next start: the configuration file cannot be written."));
    }
    return *server;
}

}  // namespace calvora
