// Runs the jobs of a batch as converter child processes, several at once, shows each row's state
// and the whole batch's figures, and gives every completed output its final name.
#pragma once

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "running/batch_view.h"
#include "planning/command_builder.h"
#include "running/job_outcome.h"
#include "running/time_left.h"

struct JobResult {
    JobOutcome outcome = JobOutcome::NotRun;
    std::string message;      // Failed: why, in words for the user: the converter's own error line
    std::string log_path;     // the job's console output ("" when no log could be kept)
    std::string warning;      // Completed: the converter's last "Warning: ..." line, if any
    std::string note;         // Completed: what the converter changed that the viewer will see
                              // ("HDR converted to SDR"), if anything
    std::string output_path;  // Completed: where the output is (final_path, a free "title (n)", or
                              // where it was saved when its name could not be given)
};

// The row text of an outcome ("-" for NotRun).
const char* outcome_text(JobOutcome outcome);

struct BatchOptions {
    // Jobs running at once; 0 or less: one per usable core.
    int simultaneous_jobs = 0;
    // The converter program; "" finds it (find_converter_program). Tests point this at stand-ins.
    std::string converter;
    // A child that writes nothing for this long is killed and its job fails.
    int watchdog_seconds = 120;
    // ... and so is one whose status line does not move on for this long, whatever else it prints.
    int stall_seconds = 600;
    // Where the jobs' logs go; "" is default_job_log_folder().
    std::string log_folder;
    // Given every event the batch's time left is worked out from, as it happens: a way to record
    // a batch's progress. None when empty.
    std::function<void(const WorkEvent&)> work_events;
};

// What the time left is worked out from before the job has run.
JobWork job_work(const ConversionJob& job);

// The number of jobs that run at once for a setting (0 or less: the usable cores).
int simultaneous_jobs(int setting);

// The whole batch, on the calling thread. First the temporary outputs that programs now gone left
// in the jobs' output folders are removed (temporary_output.h). Jobs start in list order, at most
// options.simultaneous_jobs at once, each as a child running the job's tokens with its output
// token replaced by a hidden temporary name in the output folder; a source that is not a regular
// file fails at once. A row goes "-" -> bar -> progress... -> "Completed" (+ ShowJobWarning when
// the converter printed a "Warning:" line), "Failed" (+ ShowJobFailure with the converter's own
// error line), or "Stopped"; a skipped job's row shows "Skipped" without running. A completed
// job's output gets its final name at once (when that fails, a visible name beside it, and a
// warning that says so); a job that did not complete leaves no file. A child's crash, failure,
// silence or standstill ends only its own job. Once `stop_requested` is true every running child
// is asked to end (SIGTERM, SIGKILL after a short grace), their rows show "Stopped" and the jobs
// not started yet stay "-". When the jobs' logs cannot be kept, ShowBatchNote says so once. Ends
// with ShowBatchProgress, EnableBack(true), EnableFinish(true).
std::vector<JobResult> run_batch(const std::vector<ConversionJob>& jobs, BatchView& view, const BatchOptions& options,
                                 const std::atomic<bool>& stop_requested);

// A batch on a thread of its own. The view must outlive the batch (until join() returns).
class BatchRun {
public:
    BatchRun(std::vector<ConversionJob> jobs, BatchView& view, BatchOptions options = {});
    ~BatchRun();  // requests a stop and joins
    BatchRun(const BatchRun&) = delete;
    BatchRun& operator=(const BatchRun&) = delete;

    // Stops the running children and skips the jobs not started yet; the batch then ends as
    // run_batch describes. Safe from any thread (and from a signal handler's flag being polled),
    // any number of times.
    void request_stop() { stop_requested_ = true; }
    // True once run_batch has returned.
    bool finished() const { return finished_.load(); }
    // Waits for the worker. The caller must keep serving the view's calls while it waits if they
    // are carried to its own thread (poll finished() instead).
    void join();
    // Valid after join().
    const std::vector<JobResult>& results() const { return results_; }
    const std::vector<ConversionJob>& jobs() const { return jobs_; }

private:
    std::vector<ConversionJob> jobs_;
    std::vector<JobResult> results_;
    std::atomic<bool> stop_requested_{false};
    std::atomic<bool> finished_{false};
    std::thread worker_;
};
