#include "desktop_services.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDesktopServices>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>

#include <utility>

#include "profile.h"

namespace platform {

namespace {

OpenPathHandler& open_handler() {
    static OpenPathHandler installed;
    return installed;
}

NotificationHandler& notification_handler() {
    static NotificationHandler installed;
    return installed;
}

// Let the notification server choose how long it stays.
constexpr int kServerDefaultTimeout = -1;

void send_notification(const QString& summary, const QString& body) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return;
    QDBusMessage notify =
        QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("/org/freedesktop/Notifications"),
                                       QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"));
    notify << ApplicationTitle() << 0u << ApplicationName() << summary << body << QStringList() << QVariantMap()
           << kServerDefaultTimeout;
    // Sent without waiting: a missing or slow notification server must not hold up the window.
    bus.send(notify);
}

}  // namespace

bool OpenLocalPath(const QString& path) {
    if (open_handler()) return open_handler()(path);
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

void ShowDesktopNotification(const QString& summary, const QString& body) {
    if (notification_handler()) {
        notification_handler()(summary, body);
        return;
    }
    send_notification(summary, body);
}

OpenPathHandler SetOpenPathHandler(OpenPathHandler replacement) {
    return std::exchange(open_handler(), std::move(replacement));
}

NotificationHandler SetNotificationHandler(NotificationHandler replacement) {
    return std::exchange(notification_handler(), std::move(replacement));
}

}  // namespace platform
