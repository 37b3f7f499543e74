// The desktop program: the wizard, or with --batch the command-line batch mode.
#include <cstring>

#include "batch_cli.h"
#include "wizard_app.h"

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--batch") == 0) return run_batch_cli(argc, argv);
    }
    return run_wizard_app(argc, argv);
}
