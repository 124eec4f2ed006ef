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

StatusLineFeed::StatusLineFeed(QLabel* statusLine, const char* waitingText, const char* listElement,
                               int timeoutMs, QObject* parent)
    : QObject(parent), m_statusLine(statusLine), m_waitingText(waitingText) {
    m_loader.setTimeoutMs(timeoutMs);
    m_loader.setListElement(listElement);
    connect(&m_loader, &FeedLoader::finished, this, &StatusLineFeed::onLoaded);
}

void StatusLineFeed::start(const QUrl& address) {
    m_statusLine->setText(QString::fromLatin1(m_waitingText));
    m_loader.start(address);
}

void StatusLineFeed::onLoaded(bool ok) {
    if (ok) m_hadFeed = true;
    // Before the feed has ever loaded there is nothing to keep, and a well-formed document
    // without the list element fills nothing and leaves the status line empty, as it always did;
    // it still says why in the tooltip and the log.
    const bool quiet = !ok && !m_hadFeed && outcome().kind == LoadFailure::NotTheFeed;
    m_statusLine->setText(ok || quiet ? QString() : QString::fromLatin1(kTroubleText));
    m_statusLine->setToolTip(ok ? QString() : failureSentence(outcome()));
    if (!ok) qCWarning(lcFeed).noquote() << QString::fromStdString(outcome().message());
    emit finished(ok);
}

}  // namespace calvora
