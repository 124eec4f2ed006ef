#include "ui/statusfeed.h"

#include <QLabel>

#include "ui/statustexts.h"

namespace calvora {

StatusLineFeed::StatusLineFeed(QLabel* statusLine, const char* waitingText, int timeoutMs,
                               QObject* parent)
    : QObject(parent), m_statusLine(statusLine), m_waitingText(waitingText) {
    m_loader.setTimeoutMs(timeoutMs);
    connect(&m_loader, &FeedLoader::finished, this, &StatusLineFeed::onLoaded);
}

void StatusLineFeed::start(const QString& address) {
    m_statusLine->setText(QString::fromLatin1(m_waitingText));
    m_loader.start(address);
}

void StatusLineFeed::onLoaded(bool ok) {
    m_statusLine->setText(ok ? QString() : QString::fromLatin1(kTroubleText));
    emit finished(ok);
}

}  // namespace calvora
