/*
 * Opens local paths, shows files in a file manager and sends desktop notifications. Each of the
 * three goes to an installed handler when one is set, and to a default otherwise: QDesktopServices
 * for opening, and session D-Bus calls for the other two. Handlers are function-local statics, and
 * each Set*Handler returns the one it replaces so it can be put back later.
 */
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
    // Created empty on first use; an empty handler means the default is used.
    static OpenPathHandler installed;
    return installed;
}

NotificationHandler& notification_handler() {
    static NotificationHandler installed;
    return installed;
}

ShowItemsHandler& show_items_handler() {
    static ShowItemsHandler installed;
    return installed;
}

// A file manager started by the bus for the call may take a moment; one that never answers must
// not hold the window for long.
constexpr int kShowItemsTimeoutMs = 3000;

bool call_show_items(const QStringList& paths) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || paths.isEmpty()) return false;
    QStringList uris;
    // ShowItems takes URIs, so each path becomes a fully encoded file URL.
    for (const QString& path : paths) uris << QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded);
    QDBusMessage show = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
                                                       QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    // The second argument, the startup id, is left empty.
    show << uris << QString();
    // Blocks for at most kShowItemsTimeoutMs; an error reply or a timeout returns false.
    return bus.call(show, QDBus::Block, kShowItemsTimeoutMs).type() == QDBusMessage::ReplyMessage;
}

// Let the notification server choose how long it stays.
constexpr int kServerDefaultTimeout = -1;

void send_notification(const QString& summary, const QString& body) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return;
    QDBusMessage notify =
        QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("/org/freedesktop/Notifications"),
                                       QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"));
    // The arguments follow the Notify signature: app name, replaces id 0 for a new notification,
    // icon, summary, body, no actions, no hints and the timeout.
    notify << ApplicationTitle() << 0u << ApplicationName() << summary << body << QStringList() << QVariantMap()
           << kServerDefaultTimeout;
    // Sent without waiting: a missing or slow notification server must not hold up the window.
    bus.send(notify);
}

}  // namespace

bool OpenLocalPath(const QString& path) {
    // An installed handler takes precedence over the default.
    if (open_handler()) return open_handler()(path);
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

bool ShowItemsInFileManager(const QStringList& paths) {
    if (show_items_handler()) return show_items_handler()(paths);
    return call_show_items(paths);
}

void ShowDesktopNotification(const QString& summary, const QString& body) {
    if (notification_handler()) {
        notification_handler()(summary, body);
        return;
    }
    send_notification(summary, body);
}

OpenPathHandler SetOpenPathHandler(OpenPathHandler replacement) {
    // std::exchange installs the replacement and returns the previous handler; an empty
    // replacement brings back the default.
    return std::exchange(open_handler(), std::move(replacement));
}

NotificationHandler SetNotificationHandler(NotificationHandler replacement) {
    return std::exchange(notification_handler(), std::move(replacement));
}

}  // namespace platform

namespace platform {

ShowItemsHandler SetShowItemsHandler(ShowItemsHandler replacement) {
    return std::exchange(show_items_handler(), std::move(replacement));
}

}  // namespace platform
