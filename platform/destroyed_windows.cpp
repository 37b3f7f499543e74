/*
 * Deletes, via Qt's later deletion, each top-level widget whose X11 window another client
 * destroyed, by a native event filter that watches xcb destroy notifications;
 * WatchForDestroyedWindows installs one static filter per application instance.
 */
#include "destroyed_windows.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QByteArray>
#include <QPointer>
#include <QWidget>

#include <xcb/xproto.h>

namespace platform {

namespace {

class DestroyedWindowFilter : public QAbstractNativeEventFilter {
public:
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        // Messages that are not xcb events pass through untouched, which is why other platforms
        // see no effect.
        if (type != "xcb_generic_event_t") return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        // The top bit marks events sent by another client.
        if ((event->response_type & 0x7f) != XCB_DESTROY_NOTIFY) return false;
        const auto* destroyed = static_cast<const xcb_destroy_notify_event_t*>(message);
        for (QWidget* window : QApplication::topLevelWidgets()) {
            // A widget whose native window was never created has no id to match, and internalWinId
            // does not create one.
            if (!window->testAttribute(Qt::WA_WState_Created) || window->internalWinId() != destroyed->window) continue;
            // Not at once: Qt is in the middle of handling the event.
            window->deleteLater();
        }
        // Always false, so Qt still handles the event itself.
        return false;
    }
};

}  // namespace

void WatchForDestroyedWindows() {
    static DestroyedWindowFilter filter;
    static QPointer<QCoreApplication> watched;
    QCoreApplication* application = QCoreApplication::instance();
    // The QPointer clears when its application is deleted, so a later application instance gets
    // the filter installed again.
    if (!application || watched == application) return;
    application->installNativeEventFilter(&filter);
    watched = application;
}

}  // namespace platform
