/*
 * Turns per-job percentages into batch figures. BatchTally keeps a weight, a finished fraction and
 * a done flag for each job, which set_percent and set_done update. figures() sums these into a
 * BatchProgress, and batch_progress_text prints it using clock_text.
 */
#include "batch_progress.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// Too early an estimate jumps about: it waits for some of the work and some of the time.
constexpr double kMinFractionForEstimate = 0.02;
constexpr double kMinSecondsForEstimate = 3.0;

}  // namespace

std::string clock_text(int seconds) {
    char text[32];
    // From one hour up, hours are shown: 3723 gives "1:02:03". Below that, 65 gives "1:05".
    if (seconds >= 3600)
        std::snprintf(text, sizeof text, "%d:%02d:%02d", seconds / 3600, seconds / 60 % 60, seconds % 60);
    else
        std::snprintf(text, sizeof text, "%d:%02d", seconds / 60, seconds % 60);
    return text;
}

std::string batch_progress_text(const BatchProgress& progress) {
    std::string text = std::to_string(progress.files_done) + " of " + std::to_string(progress.files_total) +
                       (progress.files_total == 1 ? " file done, " : " files done, ") + std::to_string(progress.percent) + "%";
    if (progress.seconds_left >= 0 && progress.files_done < progress.files_total) text += ", about " + clock_text(progress.seconds_left) + " left";
    return text;
}

BatchTally::BatchTally(const std::vector<double>& durations_seconds)
    : fractions_(durations_seconds.size(), 0.0), done_(durations_seconds.size(), false) {
    // Weights are at least 1, so a zero or unknown duration still counts as one second.
    for (const double duration : durations_seconds) weights_.push_back(std::max(duration, 1.0));
}

void BatchTally::set_percent(size_t job, int percent) {
    // Reports after set_done are ignored, so a late report cannot lower a finished job below 1.0.
    // An unknown job index is also ignored.
    if (job < fractions_.size() && !done_[job]) fractions_[job] = std::clamp(percent, 0, 100) / 100.0;
}

void BatchTally::set_done(size_t job, bool skipped) {
    if (job >= done_.size()) return;
    done_[job] = true;
    fractions_[job] = 1.0;
    // A weight of 0 removes the job from both sums, so the estimate covers only real work.
    if (skipped) weights_[job] = 0.0;
}

BatchProgress BatchTally::figures(double elapsed_seconds) const {
    BatchProgress progress;
    progress.files_total = static_cast<int>(done_.size());
    double total = 0, made = 0;
    for (size_t job = 0; job < done_.size(); ++job) {
        progress.files_done += done_[job] ? 1 : 0;
        total += weights_[job];
        made += weights_[job] * fractions_[job];
    }
    // A total of 0 happens only when every job was skipped.
    const double fraction = total > 0 ? made / total : (progress.files_done == progress.files_total ? 1.0 : 0.0);
    // The 1e-9 keeps 0.29 × 100 (28.999…) from flooring to 28.
    progress.percent = static_cast<int>(std::floor(fraction * 100.0 + 1e-9));
    if (progress.files_done == progress.files_total) {
        progress.percent = 100;
        progress.seconds_left = 0;
    } else if (fraction >= kMinFractionForEstimate && elapsed_seconds >= kMinSecondsForEstimate) {
        // The time left scales the elapsed time by what remains over what is done: 30% after 60 s
        // gives 60 × 0.7 / 0.3 = 140 s.
        progress.seconds_left = static_cast<int>(std::lround(elapsed_seconds * (1.0 - fraction) / fraction));
    }
    return progress;
}
