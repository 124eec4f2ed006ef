#include "ui/main/resultnotices.h"

#include <cstdio>

#include "core/resultchanges.h"

namespace calvora {

ResultNotices::ResultNotices(std::optional<QString> team, const QString& busAddress,
                             QObject* parent)
    : QObject(parent),
      m_team(team ? std::optional<std::string>(team->toStdString()) : std::nullopt),
      m_notifier(busAddress) {
    connect(&m_notifier, &DesktopNotifier::failed, this, &ResultNotices::sayOnce);
    if (!m_notifier.isConnected()) {
        sayOnce(QStringLiteral("there is no session bus"));
    }
}

void ResultNotices::boardFilled(const MatchTable& before, const MatchTable& after) {
    // The first filling shows what was already known: nothing new to tell.
    if (!m_filledBefore) {
        m_filledBefore = true;
        return;
    }
    for (const ResultChange& change : ChangedResults(before, after, m_team)) {
        // The summary says it all; the venue below it says where.
        m_notifier.notify(QString::fromStdString(ResultSummary(change)),
                          QString::fromStdString(change.venue));
        ++m_sent;
    }
}

void ResultNotices::sayOnce(const QString& reason) {
    if (m_said) return;
    m_said = true;
    std::fprintf(stderr, "calvora: results cannot be shown as desktop notifications: %s.\n",
                 reason.toLocal8Bit().constData());
}

}  // namespace calvora
