// The conversion engine as a command-line program.
#include <cstdlib>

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
        return exit_request.status;
    }
}
