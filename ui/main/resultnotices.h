#pragma once

#include <QObject>
#include <QString>
#include <map>
#include <optional>
#include <string>

#include "core/boardfill.h"
#include "platform/desktopnotifier.h"

namespace calvora {

// One desktop notification for each new or changed result that a synchronisation brings, up to
// kMostSingleNotices; more are summed up in one ("12 new results") that lists them. A changed
// result takes the place of the notification that told it alone, by the id the service gave
// (kept for the run). The first filling of a run only sets what later ones are compared with.
// When notifications cannot be shown, that is said once on standard error and the board goes
// on as before.
class ResultNotices : public QObject {
  public:
    static constexpr int kMostSingleNotices = 3;

    // `busAddress`: as DesktopNotifier takes it.
    ResultNotices(const QString& busAddress, QObject* parent);

    // After a synchronisation filled the board anew: `before` is the table it replaced. `team`:
    // only the results of the team of that name (the feed's own, as FindTeam gives it).
    void boardFilled(const MatchTable& before, const MatchTable& after,
                     const std::optional<std::string>& team);

    int sent() const { return m_sent; }

  private:
    void sayOnce(const QString& reason);

    DesktopNotifier m_notifier;
    std::map<long long, quint32> m_shownAlone;  // match number -> the id of its own notification
    bool m_filledBefore = false;
    bool m_said = false;
    int m_sent = 0;
};

}  // namespace calvora
