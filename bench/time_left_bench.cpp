// time_left_bench: the time left a batch shows against the time it then really took. Runs real
// batches through the batch worker: one 60 s clip under "Keep under: 10 MB" (MP4) and under 1 MB
// (3GPP), and three clips of different lengths, one of them size-limited, two at once. Prints, at
// 10 %, 20 %, ... 90 % of each batch, the time left shown, the true remaining time and their ratio,
// the worst miss from 10 % and from 30 % on, and then each batch's progress as the batch worker
// told its time-left model (runs begun, their own percentages, jobs ended): a trace to judge the
// model on, written as a table of WorkEvent. Asserts nothing.
//   time_left_bench           60 s clips
//   time_left_bench SECONDS   clips of that length
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench_clip.h"
#include "planning/command_builder.h"
#include "running/batch_worker.h"
#include "running/size_limited_job.h"
#include "silent_view.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// One progress report and the time it arrived.
struct Shown {
    double seconds;  // into the batch
    BatchProgress progress;
};

// Records each batch progress report. start_ is set when the view is built, just before the
// batch's own start is taken, so the two clocks differ only by setup time.
class RecordingView : public SilentView {
public:
    void ShowBatchProgress(const BatchProgress& progress) override { shown.push_back({since_start(), progress}); }

    std::vector<Shown> shown;

private:
    double since_start() const { return std::chrono::duration<double>(Clock::now() - start_).count(); }
    Clock::time_point start_ = Clock::now();
};

// Every batch runs one job at a time except the last, which sets two.
struct Batch {
    std::string name;
    std::vector<ConversionJob> jobs;
    int simultaneous = 1;
};

// Values outside the three kinds also print as "Only".
const char* kind_name(PassKind kind) {
    switch (kind) {
    case PassKind::First: return "First";
    case PassKind::Second: return "Second";
    case PassKind::Only: break;
    }
    return "Only";
}

// The events with the percentages thinned to every fifth and each run's first.
void print_trace(const std::vector<WorkEvent>& events) {
    std::printf("  trace:");
    bool run_moved = false;
    for (const WorkEvent& event : events) {
        if (event.what == WorkEvent::Start) run_moved = false;
        if (event.what == WorkEvent::Percent && run_moved && event.percent % 5 != 0) continue;
        if (event.what == WorkEvent::Percent) run_moved = run_moved || event.percent > 0;
        if (event.what == WorkEvent::Start)
            std::printf(" {%.1f, %zu, S, %s, 0, %d}", event.seconds, event.job, kind_name(event.kind), event.threads);
        else if (event.what == WorkEvent::Percent)
            std::printf(" {%.1f, %zu, P, Only, %d}", event.seconds, event.job, event.percent);
        else
            std::printf(" {%.1f, %zu, E}", event.seconds, event.job);
    }
    std::printf("\n");
}

void run_batch(const Batch& batch, const fs::path& work, std::vector<double>& offs) {
    RecordingView view;
    BatchOptions options;
    std::vector<WorkEvent> events;
    // The lambda holds events by reference; join below ends the batch before events is read or
    // destroyed.
    options.work_events = [&events](const WorkEvent& event) { events.push_back(event); };
    options.converter = CVTR_PATH;
    options.simultaneous_jobs = batch.simultaneous;
    options.log_folder = work.string();
    const auto start = Clock::now();
    BatchRun run(batch.jobs, view, options);
    run.join();
    const double total = std::chrono::duration<double>(Clock::now() - start).count();
    std::printf("%s: %.1f s\n", batch.name.c_str(), total);
    double worst_from_10 = 0, worst_from_30 = 0;
    for (const Shown& shown : view.shown) {
        const double truth = total - shown.seconds;
        // Skips reports without an estimate (a negative value), those before 10 %, and those with
        // under 5 s truly left, where small truths inflate the ratio: 2 s shown against 1 s left
        // would count as 100 % off.
        if (shown.progress.seconds_left < 0 || shown.progress.percent < 10 || truth < 5) continue;
        // A relative miss: 45 s shown against a true 50 s gives 0.1.
        const double off = std::abs(shown.progress.seconds_left / truth - 1);
        worst_from_10 = std::max(worst_from_10, off);
        if (shown.progress.percent >= 30) worst_from_30 = std::max(worst_from_30, off);
    }
    for (const int mark : {10, 20, 30, 40, 50, 60, 70, 80, 90}) {
        // Takes the first report at or past the mark with an estimate; reports can skip marks, so
        // the percent actually reached is printed.
        const auto at = std::find_if(view.shown.begin(), view.shown.end(), [mark](const Shown& shown) {
            return shown.progress.percent >= mark && shown.progress.seconds_left >= 0;
        });
        if (at == view.shown.end()) {
            std::printf("  at %2d %%: no time left shown\n", mark);
            continue;
        }
        const double truth = total - at->seconds;
        const double ratio = truth > 0 ? at->progress.seconds_left / truth : 0;
        // Only the 10, 30 and 50 % marks feed the closing median and worst value, up to three per
        // batch.
        if (mark == 10 || mark == 30 || mark == 50) offs.push_back(std::abs(ratio - 1));
        std::printf("  at %2d %% (%5.1f s in): shown %4d s left, truly %5.1f s, ratio %.2f\n", at->progress.percent,
                    at->seconds, at->progress.seconds_left, truth, ratio);
    }
    std::printf("  worst from 10 %%: %.0f %% off, from 30 %%: %.0f %% off (while 5 s or more are left)\n",
                100 * worst_from_10, 100 * worst_from_30);
    std::printf("  jobs:");
    for (const ConversionJob& job : batch.jobs) {
        const JobWork work = job_work(job);
        std::printf(" {%.1f, %s, %.2f}", work.source_seconds, work.two_passes ? "true" : "false", work.cost);
    }
    std::printf("\n");
    print_trace(events);
    std::fflush(stdout);
    std::error_code ignored;
    for (const JobResult& result : run.results())
        if (!result.output_path.empty()) fs::remove(result.output_path, ignored);
    std::fflush(stdout);
}

// The batches named "no limit" pass a limit of 0.
ConversionJob job_for(const std::string& clip, int format, std::int64_t limit, const fs::path& work) {
    ConversionSettings settings;
    apply_file_format(settings, format);
    settings.max_size_bytes = limit;
    settings.output_folder = (work / "out").string();
    settings.existing_files = ExistingFiles::KeepBoth;
    SourceRow row;
    read_source_row(clip, row);
    return build_jobs(settings, {row}).at(0);
}

}  // namespace

int main(int argc, char** argv) {
    // Floored at 4 s so that the third-length still clip lasts at least 1 s (4 gives 2 s of motion
    // and 1 s of still).
    const int seconds = argc > 1 ? std::max(4, std::atoi(argv[1])) : 60;
    // The process id keeps simultaneous runs from sharing a folder.
    const fs::path work = fs::temp_directory_path() / ("time_left_bench_" + std::to_string(::getpid()));
    fs::create_directories(work / "out");
    const std::string pan = (work / "pan.avi").string();
    const std::string motion = (work / "motion.avi").string();
    const std::string still = (work / "still.avi").string();
    write_bench_clip(pan, seconds, BenchScene::SlowPan);
    write_bench_clip(motion, seconds / 2, BenchScene::FastMotion);
    write_bench_clip(still, seconds / 3, BenchScene::Still);
    const std::int64_t MB = 1000 * 1000;
    const std::string length = std::to_string(seconds) + " s";
    const Batch batches[] = {
        {"MP4 " + length + " slow pan under 10 MB", {job_for(pan, FILE_FORMAT_MP4, 10 * MB, work)}},
        {"3GPP " + length + " slow pan under 1 MB", {job_for(pan, FILE_FORMAT_3GPP, 1 * MB, work)}},
        {"MP4 " + length + " slow pan, no limit", {job_for(pan, FILE_FORMAT_MP4, 0, work)}},
        {"three clips, two at once (MP4 under 10 MB, 3GPP, MP4)",
         {job_for(pan, FILE_FORMAT_MP4, 10 * MB, work), job_for(motion, FILE_FORMAT_3GPP, 0, work),
          job_for(still, FILE_FORMAT_MP4, 0, work)},
         2},
    };
    std::vector<double> offs;
    for (const Batch& batch : batches) run_batch(batch, work, offs);
    // Four batches give up to 12 values; index size/2 takes the upper middle, the seventh smallest
    // of 12.
    std::sort(offs.begin(), offs.end());
    if (!offs.empty())
        std::printf("time left against the truth: median off %.0f %%, worst %.0f %%\n", 100 * offs[offs.size() / 2],
                    100 * offs.back());
    std::error_code ignored;
    // The error_code overload reports failure instead of throwing.
    fs::remove_all(work, ignored);
    return 0;
}
