// What the program asks of the desktop it runs on: opening a folder or a file in the user's own
// program for it, and a notification for a user who is busy in another window. Replaceable so
// that tests can see the requests.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace platform {

// Opens a local folder in the file manager, or a local file in the program the desktop assigns
// to its type. Answers false when the desktop cannot.
bool OpenLocalPath(const QString& path);

// Shows the files in the file manager with them selected (freedesktop FileManager1 over the
// session bus). Answers false when no file manager on the bus took them: the caller then opens
// their folder instead.
bool ShowItemsInFileManager(const QStringList& paths);

// Shows a desktop notification (freedesktop notifications over the session bus), captioned with
// the program's title. Without a session bus nothing happens. Does not wait for an answer.
void ShowDesktopNotification(const QString& summary, const QString& body);

using OpenPathHandler = std::function<bool(const QString& path)>;
using ShowItemsHandler = std::function<bool(const QStringList& paths)>;
using NotificationHandler = std::function<void(const QString& summary, const QString& body)>;
// Put handler in place of the desktop (an empty handler restores it); answer the one replaced.
OpenPathHandler SetOpenPathHandler(OpenPathHandler handler);
NotificationHandler SetNotificationHandler(NotificationHandler handler);
ShowItemsHandler SetShowItemsHandler(ShowItemsHandler handler);

}  // namespace platform
