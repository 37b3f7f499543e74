#include "transcode/quit_control.h"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <memory>

#include "cvtr.h"

namespace {

std::atomic<bool> stop_requested{false};
thread_local int output_writes_in_progress = 0;
bool handlers_installed = false;
struct sigaction previous_interrupt {};
struct sigaction previous_termination {};

// Only the foreground job may touch the terminal: a background one would be stopped by the
// terminal's SIGTTIN/SIGTTOU.
bool owns_terminal() { return isatty(STDIN_FILENO) && tcgetpgrp(STDIN_FILENO) == getpgrp(); }

// A key waiting on a terminal standard input, read without blocking; -1 when there is none.
int read_waiting_key() {
    if (!owns_terminal()) return -1;
    pollfd waiting{STDIN_FILENO, POLLIN, 0};
    if (poll(&waiting, 1, 0) <= 0 || !(waiting.revents & POLLIN)) return -1;
    unsigned char key = 0;
    if (read(STDIN_FILENO, &key, 1) != 1) return -1;
    return key;
}

}  // namespace

void engine_request_stop() { stop_requested.store(true); }

bool engine_stop_requested() { return stop_requested.load(); }

void clear_stop_request() {
    stop_requested.store(false);
    engine.quit_key_pressed = 0;
}

int quit_key_check() {
    if (engine.quit_key_pressed) return 1;
    if (engine_stop_requested()) {
        engine.quit_key_pressed = 1;
        return 1;
    }
    engine.quit_key_pressed = read_waiting_key() == 'q' ? 1 : 0;
    return engine.quit_key_pressed;
}

// The terminal key is left out on purpose: after "q" the run still has its trailers to write.
int engine_interrupt_callback(void*) {
    if (output_writes_in_progress > 0) return 0;
    return engine_stop_requested() || received_signal.load() != 0 ? 1 : 0;
}

void on_termination_signal(int signal_number) { received_signal.store(signal_number); }

void install_signal_handlers() {
    struct sigaction action {};
    action.sa_handler = on_termination_signal;
    sigemptyset(&action.sa_mask);
    // No SA_RESTART: a blocking read returns, and the interrupt callback then ends it.
    action.sa_flags = 0;
    if (!handlers_installed) {
        sigaction(SIGINT, &action, &previous_interrupt);
        sigaction(SIGTERM, &action, &previous_termination);
        handlers_installed = true;
    }
}

void restore_signal_handlers() {
    if (!handlers_installed) return;
    sigaction(SIGINT, &previous_interrupt, nullptr);
    sigaction(SIGTERM, &previous_termination, nullptr);
    handlers_installed = false;
}

OutputWriteScope::OutputWriteScope() { ++output_writes_in_progress; }
OutputWriteScope::~OutputWriteScope() { --output_writes_in_progress; }

QuitKeyWatch::QuitKeyWatch() {
    if (!owns_terminal()) return;
    auto saved = std::make_unique<termios>();
    if (tcgetattr(STDIN_FILENO, saved.get()) != 0) return;
    termios single_keys = *saved;
    single_keys.c_lflag &= ~(ICANON | ECHO);
    single_keys.c_cc[VMIN] = 0;
    single_keys.c_cc[VTIME] = 0;
    if (tcsetattr(STDIN_FILENO, TCSANOW, &single_keys) != 0) return;
    saved_ = std::move(saved);
}

QuitKeyWatch::~QuitKeyWatch() {
    if (saved_) tcsetattr(STDIN_FILENO, TCSANOW, saved_.get());
}
