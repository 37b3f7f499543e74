// Handlers for a set of signals for as long as an object lives, then the handling they had
// before. A signal that the program was started to ignore (nohup) stays ignored.
#pragma once

#include <signal.h>

#include <span>
#include <vector>

class SignalHandlers {
public:
    // Calls `handler` for each of `numbers` that is not ignored; calls in progress carry on
    // (SA_RESTART).
    SignalHandlers(std::span<const int> numbers, void (*handler)(int));
    ~SignalHandlers();
    SignalHandlers(const SignalHandlers&) = delete;
    SignalHandlers& operator=(const SignalHandlers&) = delete;

private:
    std::vector<int> signals_;
    std::vector<struct sigaction> previous_;
};
