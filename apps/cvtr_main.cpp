// The conversion engine as a command-line program.
#include "cvtr.h"

int main(int argc, char** argv) {
    engine_init_libraries();
    engine_reset();
    try {
        return engine_main(argc, argv);
    } catch (const EngineExit& exit_request) {
        fflush(stdout);
        fflush(stderr);
        return exit_request.status;
    }
}
