/*
 * Sets up the libraries once per process with every message sent to /dev/null. It then runs
 * engine_main over a token vector between two engine_reset() calls, taking EngineExit as a normal
 * end.
 */
#include "quiet_engine.h"

#include <cstdio>

#include "cvtr.h"

void quiet_engine_once() {
    static bool done = false;
    if (done) return;
    done = true;
    engine_init_libraries();
    av_log_set_level(AV_LOG_QUIET);
    // If /dev/null cannot be opened, the engine keeps its usual streams.
    FILE* sink = fopen("/dev/null", "w");
    if (sink) {
        engine_err = sink;
        engine_out = sink;
    }
}

void run_engine_quietly(std::vector<std::string> tokens) {
    std::vector<char*> argv;
    for (std::string& token : tokens) argv.push_back(token.data());
    argv.push_back(nullptr);
    engine_reset();
    try {
        engine_main(static_cast<int>(tokens.size()), argv.data());
    } catch (const EngineExit&) {
    }
    engine_reset();
}
