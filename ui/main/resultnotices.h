#pragma once

#include <QObject>
#include <QString>
#include <optional>
#include <string>

#include "core/boardfill.h"
#include "platform/desktopnotifier.h"

namespace calvora {

// One desktop notification for each new or changed result that a synchronisation brings; the
// first filling of a run only sets what later ones are compared with. When notifications
// cannot be shown, that is said once on standard error and the board goes on as before.
class ResultNotices : public QObject {
  public:
    // `team`: only that team's results. `busAddress`: as DesktopNotifier takes it.
    ResultNotices(std::optional<QString> team, const QString& busAddress, QObject* parent);

    // After a synchronisation filled the board anew: `before` is the table it replaced.
    void boardFilled(const MatchTable& before, const MatchTable& after);

    int sent() const { return m_sent; }

  private:
    void sayOnce(const QString& reason);

    std::optional<std::string> m_team;
    DesktopNotifier m_notifier;
    bool m_filledBefore = false;
    bool m_said = false;
    int m_sent = 0;
};

}  // namespace calvora
