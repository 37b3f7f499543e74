/*
 * Turns each job's percentage and ending into the whole batch's figures and the one-line text that
 * shows them. BatchTally keeps, for each job, a weight, a done fraction, whether it ended and how.
 * set_percent and set_ended feed it, and figures() adds everything up on each call. The percentage
 * counts only work still in the batch, while the time left divides the remaining work by the rate
 * of all work got through so far.
 */
#include "running/batch_progress.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// Too early an estimate jumps about: it waits for some of the work and some of the time.
constexpr double kMinFractionForEstimate = 0.02;
// Until the work done reaches 2 % of the whole weight and 3 seconds have passed, seconds_left
// stays -1.
constexpr double kMinSecondsForEstimate = 3.0;

// Work with these outcomes leaves the work to do; Completed and NotRun jobs stay in it.
bool leaves_the_work(JobOutcome outcome) {
    return outcome == JobOutcome::Failed || outcome == JobOutcome::Stopped || outcome == JobOutcome::Skipped;
}

void count(BatchProgress& progress, JobOutcome outcome) {
    switch (outcome) {
    case JobOutcome::Completed: ++progress.files_done; break;
    case JobOutcome::Failed: ++progress.files_failed; break;
    case JobOutcome::Stopped: ++progress.files_stopped; break;
    case JobOutcome::Skipped: ++progress.files_skipped; break;
    case JobOutcome::NotRun: ++progress.files_not_started; break;
    }
}

}  // namespace

std::string batch_progress_text(const BatchProgress& progress) {
    std::string text = std::to_string(progress.files_done) + " of " + std::to_string(progress.files_total) +
                       (progress.files_total == 1 ? " file done, " : " files done, ");
    const std::pair<int, const char*> others[] = {{progress.files_failed, "failed"},
                                                  {progress.files_stopped, "stopped"},
                                                  {progress.files_skipped, "skipped"},
                                                  {progress.files_not_started, "not started"},
                                                  {progress.files_refused, "refused"}};
    for (const auto& [files, what] : others)
        if (files > 0) text += std::to_string(files) + " " + what + ", ";
    // A batch that has ended with files failed or stopped left work undone: a percentage of the
    // work that was left (100 % once those files left it) would read as if everything were done.
    const bool undone =
        progress.files_failed + progress.files_stopped + progress.files_not_started + progress.files_refused > 0;
    // Drops the ", " after the last part, e.g. "5 of 8 files done, 3 failed".
    if (undone && progress.files_ended() == progress.files_total) return text.substr(0, text.size() - 2);
    text += std::to_string(progress.percent) + "%";
    if (progress.seconds_left >= 0 && progress.files_ended() < progress.files_total)
        text += ", about " + clock_text(progress.seconds_left) + " left";
    return text;
}

BatchTally::BatchTally(const std::vector<double>& weights)
    : fractions_(weights.size(), 0.0), ended_(weights.size(), false), outcomes_(weights.size(), JobOutcome::NotRun) {
    // A floor of 1 lets a job of zero weight still move the bar.
    for (const double weight : weights) weights_.push_back(std::max(weight, 1.0));
}

void BatchTally::set_percent(size_t job, int percent) {
    // Out-of-range jobs are ignored, and an ended job's fraction is frozen, so a late percentage
    // cannot change it.
    if (job < fractions_.size() && !ended_[job]) fractions_[job] = std::clamp(percent, 0, 100) / 100.0;
}

void BatchTally::set_ended(size_t job, JobOutcome outcome) {
    // A second end for the same job is ignored, so the first outcome stands.
    if (job >= ended_.size() || ended_[job]) return;
    ended_[job] = true;
    outcomes_[job] = outcome;
    if (outcome == JobOutcome::Completed) fractions_[job] = 1.0;
    if (outcome == JobOutcome::Skipped) fractions_[job] = 0.0;
}

BatchProgress BatchTally::figures(double elapsed_seconds) const {
    BatchProgress progress;
    progress.files_total = static_cast<int>(ended_.size());
    double to_do = 0, done = 0, worked = 0, everything = 0;
    for (size_t job = 0; job < ended_.size(); ++job) {
        if (ended_[job]) count(progress, outcomes_[job]);
        const double work = weights_[job] * fractions_[job];
        everything += weights_[job];
        worked += work;
        // Failed and stopped jobs keep their fraction in `worked`, so their work still sets the
        // rate.
        if (ended_[job] && leaves_the_work(outcomes_[job])) continue;
        to_do += weights_[job];
        done += work;
    }
    const double fraction = to_do > 0 ? done / to_do : 1.0;
    // The 1e-9 keeps a product such as 28.9999999 from flooring to 28.
    progress.percent = static_cast<int>(std::floor(fraction * 100.0 + 1e-9));
    if (progress.files_ended() == progress.files_total) {
        progress.seconds_left = 0;
    } else if (worked >= kMinFractionForEstimate * everything && elapsed_seconds >= kMinSecondsForEstimate && worked > 0) {
        // E.g. weights 3 and 1, the first at 50 %, the second failed at 50 % after 10 s: to_do 3,
        // done 1.5, worked 2, so (3 - 1.5) * 10 / 2 gives 8 seconds.
        progress.seconds_left = static_cast<int>(std::lround((to_do - done) * elapsed_seconds / worked));
    }
    return progress;
}
