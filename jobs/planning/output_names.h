// The output names stage of a job's plan: where each job writes, so that no job lands on a source
// of the batch, on an earlier job's output, or on a file the user chose to keep.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "planning/conversion_settings.h"
#include "planning/source_record.h"

// The ending of the files a job writes, which also makes the engine pick the container:
// ".3gp" for 3GPP, ".3g2" for 3GPP2, ".mp4" for MP4.
std::string output_extension(const ConversionSettings& settings);

// The title of a source path: the file name after the last "/" without its last extension
// ("trip.part1.mov" gives "trip.part1"); a name without a dot after its leading dots is kept
// whole (".hidden" stays ".hidden", ".hidden.avi" gives ".hidden").
std::string output_title(const std::string& path);

// The folder followed by "/" unless it already ends with one ("" stays "").
std::string folder_prefix(const std::string& folder);

// Creates the output folder (one level) when nothing exists at that path. Returns true when a
// folder exists there afterwards.
bool ensure_output_folder(const std::string& folder);

// The output folder as the jobs write it: one that begins with "-" is written "./-..." so that
// the output token cannot read as an option.
std::string safe_output_folder(const std::string& folder);

// Where one job writes.
struct OutputNames {
    std::string engine_output_path;  // folder + title without spaces + output_extension()
    std::string final_path;          // folder + title + output_extension(): the name after the batch
    std::string title_path;          // final_path before any " (n)" was added
    bool skip = false;               // final_path exists and the user chose Skip
    bool replace_existing = false;   // the commit may replace a file at final_path
};

// Names the jobs of one batch in row order. A job whose output path would equal a source of the
// batch or an output path of an earlier job gets the next free title "title (2)", "title (3)", ...
// A file already on disk at a job's final path is dealt with as settings.existing_files says:
// KeepBoth moves the job on to the next free title, Replace sets replace_existing, Skip sets
// skip. A file on disk at the spaceless engine path is never replaced: the job moves on to the
// next free title whatever the choice.
class OutputNamer {
public:
    OutputNamer(const ConversionSettings& settings, const std::vector<SourceRow>& rows);

    OutputNames name(const SourceRow& row);

private:
    std::string dir_;
    std::string extension_;
    ExistingFiles existing_;
    std::set<std::string> taken_;  // path_key() of every source and every output named so far
};
