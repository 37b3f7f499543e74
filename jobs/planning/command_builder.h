// Turns the conversion settings and the ticked source rows into conversion jobs. A job's plan is
// made in stages, each in its own file and each reading only what the ones before it made:
//   source_record  what the file holds, read once when it was listed
//   source_selection  the part of the clip and the sound track the job takes from it
//   picture_plan   the picture the job writes and how the source is fitted into it
//   rate_plan      the frame rate, the bit rates, the size budget and its step-down
//   output_names   the output paths, free of the batch's sources and outputs
//   engine_tokens  the engine's argument tokens
// Nothing here knows about windows; the conversion page and the command-line batch mode both call
// build_jobs() and hand the result to the batch worker.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "planning/conversion_settings.h"
#include "planning/duration_text.h"
#include "planning/engine_tokens.h"
#include "planning/frame_rate.h"
#include "planning/output_names.h"
#include "planning/picture_plan.h"
#include "planning/rate_plan.h"
#include "planning/source_record.h"
#include "planning/source_selection.h"

// One queued conversion; job j belongs to row j of the conversion list.
struct ConversionJob {
    std::string source_path;         // the row's "Name"
    std::string duration_text;       // the row's "Duration"
    std::vector<std::string> tokens; // the engine's argument vector, token 0 "cvtr"; run as it is
    std::string arguments;           // the tokens joined by "?": for display and logs only
    std::string engine_output_path;  // folder + title without spaces + output_extension() (the last token)
    std::string final_path;          // folder + title + output_extension(): the name after the batch
    std::string title_path;          // final_path before any " (n)" was added; "" counts as final_path
    int expected_frames = 0;         // whole seconds of the source x frames per second
    bool skip = false;               // final_path exists and the user chose Skip: not run, "Skipped"
    bool replace_existing = false;   // the commit may replace a file at final_path; when false it
                                     // takes the next free "title (n)" if final_path was taken meanwhile
    SizeLimitedRun size_limit;       // settings.max_size_bytes: the plan of plan_size_limit()
    // What the picture and rates stages decided, for every reader of the job (the estimate, the
    // dry run, the Target column) instead of working it out again.
    ConversionSettings settings;      // what the job runs with (RatePlan::settings)
    PicturePlan picture;              // the picture it writes
    std::int64_t estimated_bytes = 0; // RatePlan::estimated_bytes
};

// Builds one job per ticked row, in row order (plan_jobs()), after creating the output folder.
std::vector<ConversionJob> build_jobs(const ConversionSettings& settings, const std::vector<SourceRow>& rows);

// The jobs build_jobs() would make, without creating the output folder: for telling the user
// what a batch would do before anything is written. Rows that read_source_row() did not make are
// read once first (with_source_records()); the plan itself opens no file.
std::vector<ConversionJob> plan_jobs(const ConversionSettings& settings, const std::vector<SourceRow>& rows);
