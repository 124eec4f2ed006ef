#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <memory>

class QDBusConnection;

namespace calvora {

// Desktop notifications through the freedesktop notification service
// (org.freedesktop.Notifications) on the session bus. Nothing waits for the service: every
// call is answered later, and a failure comes back through failed().
class DesktopNotifier : public QObject {
    Q_OBJECT
  public:
    // `busAddress` is a D-Bus address to use instead of the session bus (a test's private bus);
    // empty means the session bus. Asks the service for its capabilities at once, so that a
    // missing service is known before the first notification.
    explicit DesktopNotifier(const QString& busAddress = QString(), QObject* parent = nullptr);
    ~DesktopNotifier() override;

    // False when there is no bus to send to; every notification then fails.
    bool isConnected() const;

    // Shows one notification: the summary as its title, the body as plain text under it; with a
    // `replacesId` the service gave before, in that notification's place. `shown` gets the id
    // the service gives this one. Sent with the program's name, its icon's name (the desktop
    // entry's) and pixels, so that it shows from the build tree too, and the category kCategory.
    void notify(const QString& summary, const QString& body, quint32 replacesId = 0,
                std::function<void(quint32 id)> shown = {});

    // The category hint every notification carries.
    static constexpr const char* kCategory = "x-calvora.result";

  signals:
    // A notification (or the question for the capabilities) was not taken: no bus or no
    // service; `reason` says why in one line.
    void failed(const QString& reason);

  private:
    QString m_connectionName;  // empty for the session bus, which is not ours to close
    std::unique_ptr<QDBusConnection> m_bus;  // Qt D-Bus stays out of this header
    bool m_bodyMarkup = false;  // the service reads markup in the body, so it is escaped
};

}  // namespace calvora
