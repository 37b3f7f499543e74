/*
 * Installs one handler for each listed signal and restores each signal's earlier disposition, kept
 * in previous_, on destruction.
 */
#include "signal_handlers.h"

SignalHandlers::SignalHandlers(std::span<const int> numbers, void (*handler)(int))
    : signals_(numbers.begin(), numbers.end()), previous_(numbers.size()) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (size_t i = 0; i < signals_.size(); ++i) {
        sigaction(signals_[i], nullptr, &previous_[i]);
        // An ignored signal keeps SIG_IGN, and the destructor restores that same setting.
        if (previous_[i].sa_handler != SIG_IGN) sigaction(signals_[i], &action, nullptr);
    }
}

SignalHandlers::~SignalHandlers() {
    for (size_t i = 0; i < signals_.size(); ++i) sigaction(signals_[i], &previous_[i], nullptr);
}
