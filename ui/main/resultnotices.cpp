#include "ui/main/resultnotices.h"

#include <QStringList>
#include <cstdio>

#include "core/resultchanges.h"

namespace calvora {

ResultNotices::ResultNotices(const QString& busAddress, QObject* parent)
    : QObject(parent), m_notifier(busAddress) {
    connect(&m_notifier, &DesktopNotifier::failed, this, &ResultNotices::sayOnce);
    if (!m_notifier.isConnected()) {
        sayOnce(QStringLiteral("there is no session bus"));
    }
}

void ResultNotices::boardFilled(const MatchTable& before, const MatchTable& after,
                                const std::optional<std::string>& team) {
    // The first filling shows what was already known: nothing new to tell.
    if (!m_filledBefore) {
        m_filledBefore = true;
        return;
    }
    const std::vector<ResultChange> changes = ChangedResults(before, after, team);
    if (changes.size() > static_cast<std::size_t>(kMostSingleNotices)) {
        // A pile of pop-ups runs off the screen or keeps it busy for minutes: one says it all.
        QStringList lines;
        for (const ResultChange& change : changes) {
            lines << QString::fromStdString(ResultSummary(change));
        }
        m_notifier.notify(QStringLiteral("%1 new results").arg(changes.size()),
                          lines.join(QLatin1Char('\n')));
        ++m_sent;
        return;
    }
    for (const ResultChange& change : changes) {
        const long long number = change.matchNumber;
        const auto earlier = m_shownAlone.find(number);
        // The summary says it all; the venue below it says where.
        m_notifier.notify(QString::fromStdString(ResultSummary(change)),
                          QString::fromStdString(change.venue),
                          earlier == m_shownAlone.end() ? 0 : earlier->second,
                          [this, number](quint32 id) { m_shownAlone[number] = id; });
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
