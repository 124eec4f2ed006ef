/*
 * Sends freedesktop notifications over D-Bus without blocking. The constructor joins the session
 * bus or a private bus at a given address and asks the service for its capabilities; the reply
 * decides whether bodies are HTML-escaped. notify() builds a Notify call with desktop-entry,
 * category and icon-pixel hints, then passes the service's id to the caller's callback. Every
 * reply arrives through a pending-call watcher, and errors go out through failed().
 */
#include "platform/desktopnotifier.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QGuiApplication>
#include <QImage>
#include <QVariantMap>
#include <optional>

namespace calvora {

namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");

// The program icon's pixels as the image-data hint: an icon name finds the icon only where it
// is installed, these show it from the build tree too. Nothing when the program carries no icon.
std::optional<QVariant> iconImage() {
    // Converted to RGB888 so that the 3-channel, no-alpha layout written below matches the pixels.
    const QImage icon =
        QImage(QStringLiteral(":/icons/calvora.png")).convertToFormat(QImage::Format_RGB888);
    if (icon.isNull()) return std::nullopt;
    QDBusArgument image;
    image.beginStructure();
    // Fields in the order the image-data hint takes them: width, height, row stride, no alpha, 8
    // bits per sample, 3 channels, then the pixel bytes with any row padding.
    image << icon.width() << icon.height() << static_cast<int>(icon.bytesPerLine()) << false << 8
          << 3
          << QByteArray(reinterpret_cast<const char*>(icon.constBits()),
                        static_cast<int>(icon.sizeInBytes()));
    image.endStructure();
    return QVariant::fromValue(image);
}

QDBusConnection busAt(const QString& address, const QString& name) {
    if (address.isEmpty()) return QDBusConnection::sessionBus();
    return QDBusConnection::connectToBus(address, name);
}

}  // namespace

// A private bus gets a connection name from this object's address in hex, so two notifiers never
// share a named connection; the session bus keeps an empty name.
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
            // With body-markup the service parses the body, so notify() escapes it to keep it
            // plain text; until this reply arrives, bodies go out unescaped.
            m_bodyMarkup = reply.value().contains(QStringLiteral("body-markup"));
        }
        w->deleteLater();
    });
}

bool DesktopNotifier::isConnected() const {
    return m_bus->isConnected();
}

DesktopNotifier::~DesktopNotifier() {
    // The connection object goes first, then the named private connection is closed; the session
    // bus is never disconnected.
    m_bus.reset();
    if (!m_connectionName.isEmpty()) QDBusConnection::disconnectFromBus(m_connectionName);
}

void DesktopNotifier::notify(const QString& summary, const QString& body, quint32 replacesId,
                             std::function<void(quint32)> shown) {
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
    hints.insert(QStringLiteral("category"), QString::fromLatin1(kCategory));
    const std::optional<QVariant> image = iconImage();
    if (image) hints.insert(QStringLiteral("image-data"), *image);
    // Notify's arguments in order: program name, replaced id (0 for a new one), icon (the desktop
    // entry), summary, body, no actions, hints, and -1 for the service's default expiry.
    call << QCoreApplication::applicationName() << replacesId << desktopEntry << summary
         << (m_bodyMarkup ? body.toHtmlEscaped() : body) << QStringList() << hints << qint32(-1);
    auto* watcher = new QDBusPendingCallWatcher(m_bus->asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, shown = std::move(shown)](QDBusPendingCallWatcher* w) {
                const QDBusPendingReply<quint32> reply = *w;
                if (reply.isError()) {
                    emit failed(reply.error().message());
                } else if (shown) {
                    shown(reply.value());
                }
                w->deleteLater();
            });
}

}  // namespace calvora
