/*
 * Turns each job and the result of running it into a MadeFile, then into words. made_files pairs
 * the two lists index by index and reads what each outcome calls for: for a completed job, the
 * made file's path, its size on disk and any other file's name it could not take; for a skipped
 * job, the file that was already there; for a failed one, the trimmed message. made_file_text and
 * made_file_outcome_text only read these records.
 */
#include "running/made_files.h"

#include <filesystem>

#include "planning/size_estimate.h"
#include "planning/size_limit.h"

namespace {

namespace fs = std::filesystem;

// Text of only blanks gives "", so a failed job with an empty message falls back to the stock
// reason in made_file_outcome_text.
std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// -1 for an empty path or a size that cannot be read; made_file_text then leaves out both the size
// and the limit.
std::int64_t size_on_disk(const std::string& path) {
    std::error_code error;
    const auto bytes = path.empty() ? 0 : fs::file_size(path, error);
    return path.empty() || error ? -1 : static_cast<std::int64_t>(bytes);
}

}  // namespace

std::string file_name_of(const std::string& path) { return fs::path(path).filename().string(); }

std::vector<MadeFile> made_files(const std::vector<ConversionJob>& jobs, const std::vector<JobResult>& results) {
    std::vector<MadeFile> files;
    // Stops at the shorter list, so a job with no result gets no entry.
    for (size_t i = 0; i < jobs.size() && i < results.size(); ++i) {
        const ConversionJob& job = jobs[i];
        const JobResult& result = results[i];
        MadeFile file;
        file.outcome = result.outcome;
        file.source_path = job.source_path;
        file.limit_bytes = job.size_limit.limit_bytes;
        if (result.outcome == JobOutcome::Completed) {
            // The result's own path when it has one, else the planned final_path.
            file.output_path = result.output_path.empty() ? job.final_path : result.output_path;
            file.bytes = size_on_disk(file.output_path);
            // E.g. title "a/clip.3gp" with output "a/clip (2).3gp": same folder, different names,
            // so older_name is "clip.3gp".
            const std::string& title_path = job.title_path.empty() ? job.final_path : job.title_path;
            // Only a name taken by another file counts: a file kept beside its unnamed output is the warning's business.
            if (!title_path.empty() && file_name_of(title_path) != file_name_of(file.output_path) &&
                fs::path(title_path).parent_path() == fs::path(file.output_path).parent_path())
                file.older_name = file_name_of(title_path);
        } else if (result.outcome == JobOutcome::Skipped) {
            file.output_path = job.final_path;
        } else if (result.outcome == JobOutcome::Failed) {
            file.reason = trimmed(result.message);
        }
        files.push_back(std::move(file));
    }
    return files;
}

std::string made_file_text(const MadeFile& file) {
    if (file.outcome != JobOutcome::Completed) return {};
    std::string text = file_name_of(file.output_path);
    if (file.bytes >= 0) {
        text += " \u2014 " + size_text(file.bytes);
        if (file.limit_bytes > 0) text += " of " + size_limit_text(file.limit_bytes);
    }
    if (!file.older_name.empty()) text += ", beside an older " + file.older_name;
    return text;
}

std::string made_file_outcome_text(const MadeFile& file) {
    switch (file.outcome) {
        case JobOutcome::Completed: return made_file_text(file);
        case JobOutcome::Failed: return "failed: " + (file.reason.empty() ? std::string("the conversion did not finish") : file.reason);
        case JobOutcome::Stopped: return "stopped, nothing kept";
        case JobOutcome::NotRun: return "not started";
        case JobOutcome::Skipped: return "skipped: " + file_name_of(file.output_path) + " was already there";
    }
    // Reached only by a value outside the listed outcomes.
    return {};
}
