/*
 * Records the last stop signal in a shared sig_atomic_t; a catcher clears it, installs handlers
 * that set it, and drops them on destruction, while received() reads it between steps.
 */
#include "running/stop_signals.h"

#include <array>
#include <memory>

#include "signal_handlers.h"

namespace {

constexpr std::array kStopSignals = {SIGTERM, SIGHUP, SIGINT, SIGPIPE};

volatile std::sig_atomic_t received_signal = 0;
std::unique_ptr<SignalHandlers> handlers;

void note_signal(int signal_number) { received_signal = signal_number; }

}  // namespace

std::span<const int> stop_signals() { return kStopSignals; }

// SIGTERM (15), for example, gives 143.
int stop_exit_status(int signal_number) { return 128 + signal_number; }

// Calls in progress carry on: the batch looks at received() between its steps.
StopSignalCatcher::StopSignalCatcher() {
    // Clears a signal noted while an earlier catcher lived.
    received_signal = 0;
    handlers = std::make_unique<SignalHandlers>(kStopSignals, note_signal);
}

StopSignalCatcher::~StopSignalCatcher() { handlers.reset(); }

int StopSignalCatcher::received() const { return received_signal; }
