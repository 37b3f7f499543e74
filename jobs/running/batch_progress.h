// The whole batch's figures: how many files are done, how far the batch is, and how long it will
// still take once that can be told.
#pragma once

#include <string>
#include <vector>

#include "planning/duration_text.h"
#include "running/job_outcome.h"

struct BatchProgress {
    int files_done = 0;  // completed jobs
    int files_total = 0;
    int percent = 0;        // of the work still in the batch, 0 to 100
    int seconds_left = -1;  // -1 until it can be estimated
    int files_failed = 0;
    int files_stopped = 0;
    int files_skipped = 0;
    int files_not_started = 0;  // left waiting when the batch was stopped
    int files_refused = 0;      // files that never became jobs (unreadable, not regular files)

    // Jobs that ended, whatever their outcome, and jobs that will not run.
    int files_ended() const {
        return files_done + files_failed + files_stopped + files_skipped + files_not_started + files_refused;
    }
    bool operator==(const BatchProgress&) const = default;
};


// "3 of 8 files done, 1 failed, 1 refused, 42%, about 1:05 left": the outcomes other than done only when
// there are any, the time left only once it is known and while files are still to end; no
// percentage once a batch has ended with files failed or stopped.
std::string batch_progress_text(const BatchProgress& progress);

// Adds up the jobs' percentages, each job weighted by the work it holds (job_weight(): a long
// file counts for more than a short one, a large picture more than a small one), so that the bar
// moves with the time the batch takes. A job that failed, was stopped or was skipped leaves the
// work to do without adding to the work done; the time left comes from the rate of all the work
// the converters got through, theirs included.
class BatchTally {
public:
    explicit BatchTally(const std::vector<double>& weights);

    void set_percent(size_t job, int percent);
    // The job has ended with `outcome`; NotRun is a job that will not start because the batch was
    // stopped: it stays in the work to do.
    void set_ended(size_t job, JobOutcome outcome);
    // The figures after `elapsed_seconds` of the batch.
    BatchProgress figures(double elapsed_seconds) const;

private:
    std::vector<double> weights_;
    std::vector<double> fractions_;
    std::vector<bool> ended_;
    std::vector<JobOutcome> outcomes_;
};
