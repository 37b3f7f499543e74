// The quit request: the "q" key on a terminal, the host's stop request, and signals 2 and 15.
#pragma once

#include <memory>

struct termios;

// 1 when the run should stop (quit key pressed, host asked to stop); reads a waiting key from a
// terminal standard input without blocking.
int quit_key_check();

// Interrupt callback for the format library: non-zero stops blocking I/O.
int engine_interrupt_callback(void* opaque);

// Installs on_termination_signal for SIGINT and SIGTERM.
void install_signal_handlers();
// Puts back the handlers that install_signal_handlers() replaced, so that a host between runs
// reacts to these signals as it did before (the desktop program ends on SIGTERM).
void restore_signal_handlers();
void on_termination_signal(int signal_number);

// Forgets a stop request of an earlier run; engine_reset() calls it before every run.
void clear_stop_request();

// While one exists on a thread, the interrupt callback lets that thread's I/O finish even after a
// stop request: a muxer whose write was cut off keeps the error and drops everything after it,
// the trailer included. The transcoder wraps every header, packet and trailer write in one.
class OutputWriteScope {
public:
    OutputWriteScope();
    ~OutputWriteScope();
    OutputWriteScope(const OutputWriteScope&) = delete;
    OutputWriteScope& operator=(const OutputWriteScope&) = delete;
};

// For the length of the loop: a terminal on standard input hands over single key presses
// without echo, so "q" works without Enter. Restores the terminal's settings when destroyed.
// Does nothing when standard input is not a terminal.
class QuitKeyWatch {
public:
    QuitKeyWatch();
    ~QuitKeyWatch();
    QuitKeyWatch(const QuitKeyWatch&) = delete;
    QuitKeyWatch& operator=(const QuitKeyWatch&) = delete;

private:
    std::unique_ptr<termios> saved_;  // set while the terminal runs in single-key mode
};
