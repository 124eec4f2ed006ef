#include "ui/statusfeed.h"

#include <QLabel>

#include "ui/logging.h"
#include "ui/statustexts.h"

namespace calvora {

namespace {

// One sentence on why a load failed, for the status line's tooltip.
QString failureSentence(const LoadOutcome& outcome) {
    return QStringLiteral("The feed %1 could not be loaded: %2.")
        .arg(QString::fromStdString(outcome.where), QString::fromStdString(outcome.description));
}

}  // namespace

StatusLineFeed::StatusLineFeed(QLabel* statusLine, const char* waitingText, int timeoutMs,
                               QObject* parent)
    : QObject(parent), m_statusLine(statusLine), m_waitingText(waitingText) {
    m_loader.setTimeoutMs(timeoutMs);
    connect(&m_loader, &FeedLoader::finished, this, &StatusLineFeed::onLoaded);
}

void StatusLineFeed::start(const QUrl& address) {
    m_statusLine->setText(QString::fromLatin1(m_waitingText));
    m_loader.start(address);
}

void StatusLineFeed::onLoaded(bool ok) {
    m_statusLine->setText(ok ? QString() : QString::fromLatin1(kTroubleText));
    m_statusLine->setToolTip(ok ? QString() : failureSentence(outcome()));
    if (!ok) qCWarning(lcFeed).noquote() << QString::fromStdString(outcome().message());
    emit finished(ok);
}

}  // namespace calvora
