#pragma once

#include <QInputDialog>
#include <QString>
#include <QUrl>
#include <functional>
#include <optional>

class QWidget;

namespace calvora {

// Asks for a feed server address, the current one filled in; no value when the user cancels.
using AskFeedServer =
    std::function<std::optional<QString>(QWidget* parent, const QString& current)>;

// The Feed server... dialog: OK on a text that is no feed server says why over the dialog and,
// once that message is closed, leaves the dialog open with the text selected to type over.
class FeedServerDialog : public QInputDialog {
  public:
    FeedServerDialog(QWidget* parent, const QString& current);

    // The server read from the text, once OK has taken it.
    const QUrl& server() const { return m_server; }
    void done(int result) override;

  private:
    QUrl m_server;
};

// The address as the user would type it back: a folder as a path.
QString ShownFeedServer(const QUrl& server);

// Asks until the user gives a feed server (read as on the command line) or cancels: after a text
// that is none, a message says why and the question comes again with that text. Nothing is kept
// here: the caller keeps the server once a load from it has succeeded.
std::optional<QUrl> AskForFeedServer(QWidget* parent, const QUrl& current,
                                     const AskFeedServer& ask);

// Keeps the server in the configuration file for the next start; a message says so when the
// file cannot be written.
void KeepFeedServer(QWidget* parent, const QUrl& server);

// Says, over `parent`, that the board could not be loaded from `tried`, so that it is not kept,
// and which server the board goes on reading from.
void TellFeedServerFailed(QWidget* parent, const QUrl& tried, const QString& why, const QUrl& kept);

}  // namespace calvora
