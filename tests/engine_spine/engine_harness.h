// Runs the engine inside the test process, the way a host does: reset, run, catch the exit.
#pragma once

#include <string>
#include <vector>

struct EngineRun {
    int status = 0;
    std::string message;  // the EngineExit message; empty after a completed run
    std::string err;      // everything the engine and the libraries wrote to the error stream
};

// Holds the argument strings for as long as the harness lives: the engine keeps pointers into
// them after the run.
class EngineHarness {
public:
    EngineHarness();
    ~EngineHarness();
    EngineHarness(const EngineHarness&) = delete;
    EngineHarness& operator=(const EngineHarness&) = delete;

    // engine_reset, then engine_main on {"cvtr", args...}.
    EngineRun run(const std::vector<std::string>& args);
    // engine_reset, then only the parser over {"cvtr", args...}; non-option arguments are
    // collected into files().
    EngineRun parse(const std::vector<std::string>& args);
    const std::vector<std::string>& files() const;

private:
    template <typename Step>
    EngineRun capture(const std::vector<std::string>& args, Step step);
    std::vector<std::vector<std::string>> kept_args_;
};
