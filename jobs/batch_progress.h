// The whole batch's figures: how many files are done, how far the batch is, and how long it will
// still take once that can be told.
#pragma once

#include <string>
#include <vector>

struct BatchProgress {
    int files_done = 0;     // jobs that ended, whatever their outcome, and skipped jobs
    int files_total = 0;
    int percent = 0;        // of the whole batch, 0 to 100
    int seconds_left = -1;  // -1 until it can be estimated

    bool operator==(const BatchProgress&) const = default;
};

// "1:05", "1:02:03": a duration of whole seconds as a clock shows it.
std::string clock_text(int seconds);

// "3 of 8 files done, 42%, about 1:05 left" (the time left only once it is known, and not at the end).
std::string batch_progress_text(const BatchProgress& progress);

// Adds up the jobs' percentages, each job weighted by its source's duration (files of unknown
// length weigh as one second), so that a long file counts for more than a short one.
class BatchTally {
public:
    explicit BatchTally(const std::vector<double>& durations_seconds);

    void set_percent(size_t job, int percent);
    // The job has ended (or will not run); a skipped job takes no part in the time estimate.
    void set_done(size_t job, bool skipped = false);
    // The figures after `elapsed_seconds` of the batch.
    BatchProgress figures(double elapsed_seconds) const;

private:
    std::vector<double> weights_;
    std::vector<double> fractions_;
    std::vector<bool> done_;
};
