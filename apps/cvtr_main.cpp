// The conversion engine as a command-line program.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "cvtr.h"

namespace {

constexpr long kMaxThreads = 64;

// A host running conversions side by side gives a lone one the cores no other job needs, through
// the decoders' and encoders' own threads; the option -threads still has the last word.
void take_thread_count_from_environment() {
    const char* text = std::getenv("CVTR_THREADS");
    if (!text || !*text) return;
    char* end = nullptr;
    const long threads = std::strtol(text, &end, 10);
    if (*end == '\0' && threads >= 1 && threads <= kMaxThreads) engine.threads = static_cast<int>(threads);
}

// A host that shows why a run failed asks for the engine's own error line once more, marked, as
// the last line: the libraries may still print notes of their own while the run is taken down,
// and the last line alone would then name the wrong cause.
void mark_fatal_message(const EngineExit& exit_request) {
    const char* marker = std::getenv("CVTR_FATAL_MARKER");
    if (!marker || !*marker || exit_request.status == 0 || exit_request.message.empty()) return;
    std::string line = exit_request.message;
    for (char& c : line)
        if (c == '\n' || c == '\r') c = ' ';
    std::fprintf(stderr, "%s%s\n", marker, line.c_str());
}

}  // namespace

int main(int argc, char** argv) {
    engine_init_libraries();
    engine_reset();
    take_thread_count_from_environment();
    try {
        return engine_main(argc, argv);
    } catch (const EngineExit& exit_request) {
        fflush(stdout);
        fflush(stderr);
        mark_fatal_message(exit_request);
        fflush(stderr);
        return exit_request.status;
    }
}
