#include "platform/desktopnotifier.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QGuiApplication>
#include <QVariantMap>

namespace calvora {

namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");

QDBusConnection busAt(const QString& address, const QString& name) {
    if (address.isEmpty()) return QDBusConnection::sessionBus();
    return QDBusConnection::connectToBus(address, name);
}

}  // namespace

DesktopNotifier::DesktopNotifier(const QString& busAddress, QObject* parent)
    : QObject(parent),
      m_connectionName(busAddress.isEmpty() ? QString()
                                            : QStringLiteral("calvora-notifications-%1")
                                                  .arg(reinterpret_cast<quintptr>(this), 0, 16)),
      m_bus(std::make_unique<QDBusConnection>(busAt(busAddress, m_connectionName))) {
    if (!m_bus->isConnected()) return;
    const QDBusMessage question = QDBusMessage::createMethodCall(kService, kPath, kService,
                                                                 QStringLiteral("GetCapabilities"));
    auto* watcher = new QDBusPendingCallWatcher(m_bus->asyncCall(question), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
        const QDBusPendingReply<QStringList> reply = *w;
        if (reply.isError()) {
            emit failed(reply.error().message());
        } else {
            m_bodyMarkup = reply.value().contains(QStringLiteral("body-markup"));
        }
        w->deleteLater();
    });
}

bool DesktopNotifier::isConnected() const {
    return m_bus->isConnected();
}

DesktopNotifier::~DesktopNotifier() {
    m_bus.reset();
    if (!m_connectionName.isEmpty()) QDBusConnection::disconnectFromBus(m_connectionName);
}

void DesktopNotifier::notify(const QString& summary, const QString& body) {
    if (!m_bus->isConnected()) {
        emit failed(m_bus->lastError().message());
        return;
    }
    QDBusMessage call =
        QDBusMessage::createMethodCall(kService, kPath, kService, QStringLiteral("Notify"));
    // The desktop entry names the program and its icon to the service.
    const QString desktopEntry = QGuiApplication::desktopFileName();
    QVariantMap hints;
    if (!desktopEntry.isEmpty()) hints.insert(QStringLiteral("desktop-entry"), desktopEntry);
    call << QCoreApplication::applicationName() << quint32(0) << desktopEntry << summary
         << (m_bodyMarkup ? body.toHtmlEscaped() : body) << QStringList() << hints << qint32(-1);
    auto* watcher = new QDBusPendingCallWatcher(m_bus->asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
        if (w->isError()) emit failed(w->error().message());
        w->deleteLater();
    });
}

}  // namespace calvora
