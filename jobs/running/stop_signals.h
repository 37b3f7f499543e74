// The signals that end the program early and what each one makes it do: a user's kill or the
// desktop session ending (SIGTERM), the terminal that started it going away (SIGHUP), Ctrl+C
// (SIGINT), and whoever reads its output going away (SIGPIPE, e.g. "| head"). Their default action
// kills the process at once, leaving the running converters' partial outputs behind; both the
// wizard and the batch mode catch them instead, stop the batch as the user's Cancel does, and exit
// with the status stop_exit_status() gives, so that a caller sees the same status from either.
#pragma once

#include <csignal>
#include <span>

// Every signal of the table.
std::span<const int> stop_signals();

// The exit status after `signal_number` stopped the program: 128 + its number, what a shell
// shows for a process that the signal killed.
int stop_exit_status(int signal_number);

// While one lives, the table's signals only note which of them came (the last one); a signal the
// program was started to ignore (nohup) stays ignored. One at a time. Puts back the previous
// handling when it goes.
class StopSignalCatcher {
public:
    StopSignalCatcher();
    ~StopSignalCatcher();
    StopSignalCatcher(const StopSignalCatcher&) = delete;
    StopSignalCatcher& operator=(const StopSignalCatcher&) = delete;

    // The signal that came, 0 while none has.
    int received() const;
};
