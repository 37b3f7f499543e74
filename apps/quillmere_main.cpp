// The desktop program: the wizard, or with --batch the command-line batch mode. --help and
// --version are answered before anything needs a display.
#include <cstdio>
#include <cstring>

#include "terminal/batch_cli.h"
#include "user_presets.h"
#include "wizard_app.h"

namespace {

// Writes the usage text to standard output; both -h and --help end here with status 0.
void print_usage() {
    std::fputs("usage: quillmere [FILE...]\n"
               "       quillmere --batch -o FOLDER [options] FILE...\n"
               "       quillmere --help | --version\n"
               "\n"
               "Converts video files into phone files: .3gp (MPEG-4 video, AAC-LC or AMR-NB audio)\n"
               "or .mp4 (H.264 video, AAC-LC audio).\n"
               "Without --batch it opens the wizard, with the FILEs already in its list.\n"
               "\n"
               "  --batch      convert from the terminal, without a window\n"
               "               (quillmere --batch --help lists its options, --dry-run among them)\n"
               "  -h, --help   show this text\n"
               "  --version    show the program's version\n",
               stdout);
}

}  // namespace

int main(int argc, char** argv) {
    // --batch counts wherever it stands and is looked for before --help, so quillmere --batch
    // --help reaches the batch mode's own help. run_batch_cli gets the whole argument list,
    // --batch included, with the user's saved presets.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--batch") == 0) return run_batch_cli(argc, argv, LoadUserPresets());
    }
    // --help, -h and --version count only as the first argument; anywhere else they go on to
    // run_wizard_app with the rest.
    if (argc > 1 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        print_usage();
        return 0;
    }
    if (argc > 1 && std::strcmp(argv[1], "--version") == 0) {
        std::printf("Quillmere 3GP Video Converter %s\n", QUILLMERE_VERSION);
        return 0;
    }
    return run_wizard_app(argc, argv);
}
