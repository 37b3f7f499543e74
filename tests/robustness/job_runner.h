// Runs one source through the job the desktop program builds for it (probe, zoom arithmetic,
// argument list) and reads the result back.
#pragma once

#include <string>

#include "planning/command_builder.h"
#include "planning/conversion_settings.h"
#include "fixtures.h"
#include "run_process.h"

struct JobRun {
    ConversionJob job;
    FittedPicture fitted;       // what the builder asked for
    ProcessResult process;
    MediaSummary output;        // read back from the job's output path (opened false if absent)
};

// Settings of a fresh settings page with the given audio format and zoom mode.
ConversionSettings job_settings(int audio_format, ZoomMode zoom, const std::string& output_folder);

// Builds the job for `source` with the real builder and runs its tokens through cvtr.
JobRun run_job(const ConversionSettings& settings, const std::string& source);
// The same for a row as the source list holds it, with the user's choices.
JobRun run_row(const ConversionSettings& settings, const SourceRow& row);

// The first stream of the kind ("video", "audio"), or nullptr.
const StreamSummary* stream_of(const MediaSummary& media, const std::string& kind);
