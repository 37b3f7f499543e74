// Runs the jobs of a batch one after the other through the engine, shows each row's state, and
// gives every output its final name at the end.
#pragma once

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "batch_view.h"
#include "command_builder.h"

// The outcome of one job, shown in its row's Progress cell as "Completed", "Stopped", "Failed",
// "Skipped" (the job's skip flag: its file exists and the user chose Skip) or, for a job that
// never started because the batch was stopped, left at "-".
enum class JobOutcome { NotRun, Completed, Stopped, Failed, Skipped };

struct JobResult {
    JobOutcome outcome = JobOutcome::NotRun;
    std::string message;  // Failed: the engine's last message (may be empty)
};

// The index of the running job, equal to its row, is progress_host.current_job (cvtr.h): the
// engine's progress report reads it there on the worker's thread.

// The whole batch, on the calling thread: per job engine_reset() and engine_main() on the job's
// tokens. The progress row of a running job goes "-" -> bar -> SetCellProgress... -> "Completed"
// (or "Failed" + ShowJobFailure, or "Stopped"). An engine error ends only its job. Once
// `stop_requested` is true (the caller also calls engine_request_stop()), the running job ends
// through the engine's quit path and the remaining jobs are skipped; an interrupt or termination
// signal caught by the engine (received_signal) stops the batch the same way. Ends with
// finish_batch().
// The engine's progress hook points at `view` during the batch and is cleared afterwards.
std::vector<JobResult> run_batch(const std::vector<ConversionJob>& jobs, BatchView& view,
                                 const std::atomic<bool>& stop_requested);

// The end of every batch: each job that completed gets its final name; a file that took
// final_path meanwhile is replaced only when the job's replace_existing is set, otherwise the
// output takes the next free "title (n)" name. Equal paths are left alone. Then EnableBack(true)
// and EnableFinish(true). Failed or stopped jobs keep their output under engine_output_path and
// older files at final_path stay untouched.
void finish_batch(const std::vector<ConversionJob>& jobs, const std::vector<JobResult>& results,
                  BatchView& view);

// A batch on a thread of its own. The view must outlive the batch (until join() returns).
class BatchRun {
public:
    BatchRun(std::vector<ConversionJob> jobs, BatchView& view);
    ~BatchRun();  // requests a stop and joins
    BatchRun(const BatchRun&) = delete;
    BatchRun& operator=(const BatchRun&) = delete;

    // Ends the running job through the engine's quit path (its file gets its trailer) and skips
    // the rest; finish_batch() still runs. Safe from any thread, any number of times.
    void request_stop();
    // True once run_batch (and so finish_batch) has returned.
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
