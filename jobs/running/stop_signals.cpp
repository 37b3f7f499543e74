#include "running/stop_signals.h"

#include <array>

namespace {

constexpr std::array kStopSignals = {SIGTERM, SIGHUP, SIGINT, SIGPIPE};

volatile std::sig_atomic_t received_signal = 0;
std::array<struct sigaction, kStopSignals.size()> previous_actions{};

void note_signal(int signal_number) { received_signal = signal_number; }

}  // namespace

std::span<const int> stop_signals() { return kStopSignals; }

int stop_exit_status(int signal_number) { return 128 + signal_number; }

StopSignalCatcher::StopSignalCatcher() {
    received_signal = 0;
    struct sigaction action {};
    action.sa_handler = note_signal;
    sigemptyset(&action.sa_mask);
    // Calls in progress carry on: the batch looks at received() between its steps.
    action.sa_flags = SA_RESTART;
    for (size_t i = 0; i < kStopSignals.size(); ++i) {
        sigaction(kStopSignals[i], nullptr, &previous_actions[i]);
        if (previous_actions[i].sa_handler != SIG_IGN) sigaction(kStopSignals[i], &action, nullptr);
    }
}

StopSignalCatcher::~StopSignalCatcher() {
    for (size_t i = 0; i < kStopSignals.size(); ++i) sigaction(kStopSignals[i], &previous_actions[i], nullptr);
}

int StopSignalCatcher::received() const { return received_signal; }
