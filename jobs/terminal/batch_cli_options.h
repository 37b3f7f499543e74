// The command line of the batch mode: quillmere --batch -o FOLDER [settings options] FILE...
#pragma once

#include <string>
#include <vector>

#include "planning/conversion_settings.h"
#include "planning/presets.h"
#include "planning/source_record.h"

struct BatchCliOptions {
    ConversionSettings settings;     // defaults as a fresh settings page, then the options
    std::vector<std::string> files;  // as given, in order
    bool show_help = false;
    bool dry_run = false;            // tell what would be made and how big, convert nothing
    int simultaneous_jobs = 0;       // --jobs N; 0: one per usable core
    std::string subtitles;           // --subtitles: "none", a track number, a language or a file; empty: none
    bool list_presets = false;       // --list-presets: list them and convert nothing
    std::string preset_name;         // the full name of the --preset chosen, or empty
    ClipChoices choices;             // --start, --end or --duration, --audio-track: for every file
};

// The most jobs --jobs accepts.
constexpr int MAX_SIMULTANEOUS_JOBS = 64;

// Parses argv[1..argc-1] ("--batch" itself is skipped wherever it stands). Returns false with a
// message for the user in `error` (naming the option and the allowed values) on a bad command
// line; "--help" sets show_help and "--list-presets" list_presets, and both stop checking.
// "--preset NAME" picks one of the built-ins or `user_presets` (see find_preset()) over the
// defaults; a settings option given after it changes that choice, one given before it is
// overridden by it.
bool parse_batch_cli_options(int argc, char** argv, BatchCliOptions& options, std::string& error,
                             const std::vector<Preset>& user_presets = {});

// The lines of --list-presets: each preset's name and what it sets, one a line, the built-ins
// first, the user's own marked as such.
std::string preset_list_text(const std::vector<Preset>& user_presets);

// The usage and option text of the batch mode.
std::string batch_cli_help(const std::string& program_name);
