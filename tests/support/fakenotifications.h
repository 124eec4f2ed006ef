#pragma once

// A notification service of the test's own on a private bus (PrivateBus): it answers as the
// freedesktop service does (ids, replaces_id kept) and records every call whole, with its
// hints, which a real service shows but cannot tell a test.
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QStringList>
#include <QVariantMap>
#include <vector>

namespace calvora {

class FakeNotificationService : public QDBusVirtualObject {
  public:
    struct Call {
        QString appName;
        quint32 replacesId = 0;
        QString icon, summary, body;
        QVariantMap hints;
        quint32 id = 0;  // the id the service answered
    };

    // False in registered() when the bus cannot be reached or the name is taken.
    explicit FakeNotificationService(const QString& busAddress)
        : m_bus(QDBusConnection::connectToBus(busAddress, kConnection)) {
        m_registered =
            m_bus.isConnected() &&
            m_bus.registerVirtualObject(QStringLiteral("/org/freedesktop/Notifications"), this) &&
            m_bus.registerService(QStringLiteral("org.freedesktop.Notifications"));
    }
    ~FakeNotificationService() override {
        m_bus.unregisterObject(QStringLiteral("/org/freedesktop/Notifications"));
        QDBusConnection::disconnectFromBus(kConnection);
    }

    bool registered() const { return m_registered; }
    const std::vector<Call>& calls() const { return m_calls; }

    QString introspect(const QString&) const override {
        return QStringLiteral(
            "<interface name=\"org.freedesktop.Notifications\">"
            "<method name=\"GetCapabilities\"><arg type=\"as\" direction=\"out\"/></method>"
            "<method name=\"Notify\"><arg type=\"s\" direction=\"in\"/>"
            "<arg type=\"u\" direction=\"in\"/><arg type=\"s\" direction=\"in\"/>"
            "<arg type=\"s\" direction=\"in\"/><arg type=\"s\" direction=\"in\"/>"
            "<arg type=\"as\" direction=\"in\"/><arg type=\"a{sv}\" direction=\"in\"/>"
            "<arg type=\"i\" direction=\"in\"/><arg type=\"u\" direction=\"out\"/></method>"
            "</interface>");
    }

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        if (message.member() == QLatin1String("GetCapabilities")) {
            connection.send(message.createReply(QVariant(QStringList{"body", "persistence"})));
            return true;
        }
        if (message.member() != QLatin1String("Notify")) return false;
        const QList<QVariant> args = message.arguments();
        if (args.size() != 8) return false;
        Call call;
        call.appName = args[0].toString();
        call.replacesId = args[1].toUInt();
        call.icon = args[2].toString();
        call.summary = args[3].toString();
        call.body = args[4].toString();
        call.hints = qdbus_cast<QVariantMap>(args[6]);
        // As the service does: a replaced notification keeps its id.
        call.id = call.replacesId != 0 && call.replacesId < m_nextId ? call.replacesId : m_nextId++;
        m_calls.push_back(call);
        connection.send(message.createReply(QVariant::fromValue(call.id)));
        return true;
    }

  private:
    static constexpr const char* kConnection = "fake-notification-service";
    QDBusConnection m_bus;
    bool m_registered = false;
    quint32 m_nextId = 1;
    std::vector<Call> m_calls;
};

}  // namespace calvora
