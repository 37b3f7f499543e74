// A desktop session that ends, or a user who runs kill, sends SIGTERM; SIGHUP comes when the
// terminal that started the program goes, SIGINT with Ctrl+C there. Their default action ends the
// process at once, and the converters it started die with it, leaving their unfinished outputs
// behind. While one of these guards lives, such a signal closes the program's windows instead, as
// a window destroyed by the desktop is closed: open message boxes and file dialogs are dismissed,
// then every top-level window is deleted, so that modal runs end and their owners clean up.
#pragma once

#include <memory>

class QSocketNotifier;

namespace platform {

class WindowsCloseOnTermination {
public:
    // Needs a QCoreApplication; to be made on its thread. One guard at a time.
    WindowsCloseOnTermination();
    // Puts back the handling the signals had before.
    ~WindowsCloseOnTermination();
    WindowsCloseOnTermination(const WindowsCloseOnTermination&) = delete;
    WindowsCloseOnTermination& operator=(const WindowsCloseOnTermination&) = delete;

private:
    int pipe_[2] = {-1, -1};
    std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace platform
