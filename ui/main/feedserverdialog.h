#pragma once

#include <QString>
#include <QUrl>
#include <functional>
#include <optional>

class QWidget;

namespace calvora {

// Asks for a feed server address, the current one filled in; no value when the user cancels.
using AskFeedServer =
    std::function<std::optional<QString>(QWidget* parent, const QString& current)>;

// What the user typed, read as on the command line and kept in the configuration file for the
// next start; the server to use now, or none when the user cancelled or typed something that is
// no feed server (then a message has said why).
std::optional<QUrl> ChangeFeedServer(QWidget* parent, const QUrl& current,
                                     const AskFeedServer& ask);

}  // namespace calvora
