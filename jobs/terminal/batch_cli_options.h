// The command line of the batch mode: quillmere --batch -o FOLDER [settings options] FILE...
#pragma once

#include <string>
#include <vector>

#include "planning/conversion_settings.h"
#include "planning/source_record.h"

struct BatchCliOptions {
    ConversionSettings settings;     // defaults as a fresh settings page, then the options
    std::vector<std::string> files;  // as given, in order
    bool show_help = false;
    bool dry_run = false;            // tell what would be made and how big, convert nothing
    int simultaneous_jobs = 0;       // --jobs N; 0: one per usable core
    ClipChoices choices;             // --start, --end or --duration, --audio-track: for every file
};

// The most jobs --jobs accepts.
constexpr int MAX_SIMULTANEOUS_JOBS = 64;

// Parses argv[1..argc-1] ("--batch" itself is skipped wherever it stands). Returns false with a
// message for the user in `error` (naming the option and the allowed values) on a bad command
// line; "--help" sets show_help and stops checking.
bool parse_batch_cli_options(int argc, char** argv, BatchCliOptions& options, std::string& error);

// The usage and option text of the batch mode.
std::string batch_cli_help(const std::string& program_name);
