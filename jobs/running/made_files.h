// What a finished batch made, file by file: the facts both its ends tell the user (the wizard's
// closing message and the batch mode's last lines), each in its own words.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "planning/command_builder.h"
#include "running/batch_worker.h"

struct MadeFile {
    JobOutcome outcome = JobOutcome::NotRun;
    std::string source_path;
    std::string output_path;     // Completed: where the file is; Skipped: the file that was there
    std::string older_name;      // Completed under another name: the file name that was taken
    std::int64_t bytes = -1;     // Completed: the file's size on disk; -1 when it cannot be read
    std::int64_t limit_bytes = 0;  // the job's size limit; 0: none
    std::string reason;          // Failed: the converter's error line, trimmed
};

// results[i] belongs to jobs[i]; one entry per pair, in batch order.
std::vector<MadeFile> made_files(const std::vector<ConversionJob>& jobs, const std::vector<JobResult>& results);

// The file part of a path ("clip (2).3gp").
std::string file_name_of(const std::string& path);

// "portrait60 (2).mp4 — 780 kB of 1 MB, beside an older portrait60.mp4": the made file's name, its
// size, the limit it was made under and the name it could not take. Empty for a file not made.
std::string made_file_text(const MadeFile& file);

// The batch mode's line for the file of a source, after "<source>: ": the made file's text, or
// what became of it ("failed: <reason>", "stopped", "not started", "skipped: <name> was already there").
std::string made_file_outcome_text(const MadeFile& file);
