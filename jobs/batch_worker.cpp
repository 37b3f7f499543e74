#include "batch_worker.h"

#include <cstdio>
#include <filesystem>

#include "cvtr.h"

namespace {

const char* outcome_text(JobOutcome outcome) {
    switch (outcome) {
    case JobOutcome::Completed: return "Completed";
    case JobOutcome::Stopped: return "Stopped";
    case JobOutcome::Failed: return "Failed";
    case JobOutcome::Skipped: return "Skipped";
    case JobOutcome::NotRun: break;
    }
    return "-";
}

// An interrupt or termination signal ends the engine's run with an error, and every later run
// too: the user wants the batch stopped, not a row of failures.
bool interrupted(const std::atomic<bool>& stop_requested) {
    return stop_requested.load() || received_signal.load() != 0;
}

// A run that ended through the quit path (host stop request or the quit key) returns normally,
// with only part of the source converted.
bool run_was_cut_short(const std::atomic<bool>& stop_requested) {
    return interrupted(stop_requested) || engine_stop_requested() || engine.quit_key_pressed != 0;
}

JobResult run_engine(const ConversionJob& job, const std::atomic<bool>& stop_requested) {
    // The engine keeps pointers into its arguments for the whole run: these copies outlive it.
    std::vector<std::string> arguments = job.tokens;
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    try {
        engine_main(static_cast<int>(arguments.size()), argv.data());
        return {run_was_cut_short(stop_requested) ? JobOutcome::Stopped : JobOutcome::Completed, {}};
    } catch (const EngineExit& exit) {
        if (interrupted(stop_requested)) return {JobOutcome::Stopped, {}};
        return {JobOutcome::Failed, exit.message};
    } catch (const std::exception& error) {
        return {JobOutcome::Failed, error.what()};
    }
}

JobResult run_job(int row, const ConversionJob& job, BatchView& view, const std::atomic<bool>& stop_requested) {
    progress_host.current_job = row;
    view.ShowCellProgress(row, PROGRESS_COLUMN);
    std::error_code ignored;
    const bool output_existed = std::filesystem::exists(job.engine_output_path, ignored);
    const JobResult result = run_engine(job, stop_requested);
    // A failed job must not leave a broken file that looks like a result; a file that was there
    // before the job (from an earlier batch) is the user's and stays.
    if (result.outcome == JobOutcome::Failed && !output_existed)
        std::filesystem::remove(job.engine_output_path, ignored);
    view.HideCellProgress(row, PROGRESS_COLUMN);
    view.SetCellText(row, PROGRESS_COLUMN, outcome_text(result.outcome));
    if (result.outcome == JobOutcome::Failed) view.ShowJobFailure(row, result.message);
    return result;
}

// final_path, or when a file took it during the batch, the next free "title (n)" beside it.
std::string free_final_path(const std::string& final_path) {
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::path path(final_path);
    const std::string stem = (path.parent_path() / path.stem()).string();
    const std::string extension = path.extension().string();
    std::string candidate = final_path;
    for (int n = 2; fs::exists(fs::symlink_status(candidate, error)); ++n)
        candidate = stem + " (" + std::to_string(n) + ")" + extension;
    return candidate;
}

}  // namespace

std::vector<JobResult> run_batch(const std::vector<ConversionJob>& jobs, BatchView& view,
                                 const std::atomic<bool>& stop_requested) {
    std::vector<JobResult> results(jobs.size());
    progress_host.expected_frames.clear();
    for (const ConversionJob& job : jobs) progress_host.expected_frames.push_back(job.expected_frames);
    progress_host.report_progress = [&view](int row, int column, int percent) {
        view.SetCellProgress(row, column, percent);
    };

    for (size_t j = 0; j < jobs.size() && !interrupted(stop_requested); ++j) {
        if (jobs[j].skip) {
            results[j].outcome = JobOutcome::Skipped;
            view.SetCellText(static_cast<int>(j), PROGRESS_COLUMN, outcome_text(JobOutcome::Skipped));
            continue;
        }
        engine_reset();
        // engine_reset() clears the engine's stop flag: a stop asked for before this point
        // is seen here, a later one reaches the engine through engine_request_stop().
        if (interrupted(stop_requested)) break;
        results[j] = run_job(static_cast<int>(j), jobs[j], view, stop_requested);
        if (results[j].outcome == JobOutcome::Stopped) break;
    }

    progress_host.report_progress = nullptr;
    progress_host.expected_frames.clear();
    finish_batch(jobs, results, view);
    return results;
}

void finish_batch(const std::vector<ConversionJob>& jobs, const std::vector<JobResult>& results,
                  BatchView& view) {
    for (size_t k = 0; k < jobs.size() && k < results.size(); ++k) {
        const ConversionJob& job = jobs[k];
        if (results[k].outcome != JobOutcome::Completed || job.engine_output_path == job.final_path) continue;
        // rename() replaces an older file at final_path in one step, and only when the job's
        // output exists; a failure leaves the output under its engine name.
        const std::string target = job.replace_existing ? job.final_path : free_final_path(job.final_path);
        std::rename(job.engine_output_path.c_str(), target.c_str());
    }
    view.EnableBack(true);
    view.EnableFinish(true);
}

BatchRun::BatchRun(std::vector<ConversionJob> jobs, BatchView& view) : jobs_(std::move(jobs)) {
    worker_ = std::thread([this, &view] {
        results_ = run_batch(jobs_, view, stop_requested_);
        finished_ = true;
    });
}

BatchRun::~BatchRun() {
    request_stop();
    join();
}

void BatchRun::request_stop() {
    stop_requested_ = true;
    // The engine's stop flag is process-wide: a finished batch must not stop the next one's job.
    if (!finished_.load()) engine_request_stop();
}

void BatchRun::join() {
    if (worker_.joinable()) worker_.join();
}
