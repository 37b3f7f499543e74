// A desktop session that ends, or a user who runs kill, sends SIGTERM; SIGHUP comes when the
// terminal that started the program goes, SIGINT with Ctrl+C there. Their default action ends the
// process at once, and the converters it started die with it, leaving their unfinished outputs
// behind. While one of these guards lives, a signal it guards against closes the program's
// windows instead, as a window destroyed by the desktop is closed: open message boxes and file
// dialogs are dismissed, then every top-level window is deleted, so that modal runs end and their
// owners clean up.
#pragma once

#include <memory>
#include <span>

#include "signal_handlers.h"

class QSocketNotifier;

namespace platform {

class WindowsCloseOnTermination {
public:
    // Guards against the `guarded` signals. Needs a QCoreApplication; to be made on its thread.
    // One guard at a time.
    explicit WindowsCloseOnTermination(std::span<const int> guarded);
    // Puts back the handling the signals had before.
    ~WindowsCloseOnTermination();
    WindowsCloseOnTermination(const WindowsCloseOnTermination&) = delete;
    WindowsCloseOnTermination& operator=(const WindowsCloseOnTermination&) = delete;

    // The signal that closed the windows, 0 while none has.
    int received_signal() const { return received_; }

private:
    int received_ = 0;
    int pipe_[2] = {-1, -1};
    std::unique_ptr<QSocketNotifier> notifier_;
    std::unique_ptr<SignalHandlers> handlers_;
};

}  // namespace platform
