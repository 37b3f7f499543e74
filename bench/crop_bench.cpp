// crop_bench: what finding black bars costs against the conversion it serves. A 60 s letterboxed
// clip (640x480, a 16:9 film with 60 black rows above and below) is listed with its bars found and
// converted with them cropped, and the same job is run without the search and with the bars kept,
// for 3GPP and MP4. Prints the search's time, each conversion's and the search's share. Asserts
// nothing.
//   crop_bench          60 s
//   crop_bench SECONDS  another length
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench_clip.h"
#include "black_bar_search.h"
#include "planning/command_builder.h"
#include "running/batch_worker.h"
#include "silent_view.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

double run_job(const ConversionJob& job, const std::string& logs, bool& completed) {
    SilentView view;
    BatchOptions options;
    options.converter = CVTR_PATH;
    options.simultaneous_jobs = 1;
    options.log_folder = logs;
    const auto start = Clock::now();
    BatchRun batch({job}, view, options);
    batch.join();
    completed = batch.results().at(0).outcome == JobOutcome::Completed;
    return seconds_since(start);
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 60;
    const fs::path work = fs::temp_directory_path() / ("crop_bench_" + std::to_string(::getpid()));
    fs::create_directories(work / "out");
    const std::string clip = (work / "letterboxed.avi").string();
    write_bench_clip(clip, seconds, BenchScene::LetterboxedPan);

    // The search alone, as listing the file runs it; the median of five against the machine's noise.
    std::vector<double> searches;
    BlackBars bars;
    for (int run = 0; run < 5; ++run) {
        const auto start = Clock::now();
        find_black_bars(clip, bars);
        searches.push_back(seconds_since(start));
    }
    const double search = median(searches);
    std::printf("%d s letterboxed clip, 640x480: bars found top %d, bottom %d, left %d, right %d in %.3f s "
                "(median of 5, %d pictures looked at)\n",
                seconds, bars.top, bars.bottom, bars.left, bars.right, search, kBlackBarSamples);

    SourceRow row;
    std::string error;
    if (!read_source_row(clip, row, &error)) {
        std::printf("cannot read the clip: %s\n", error.c_str());
        return 1;
    }
    for (int format : {FILE_FORMAT_3GPP, FILE_FORMAT_MP4}) {
        ConversionSettings settings;
        apply_file_format(settings, format);
        settings.output_folder = (work / "out").string();
        settings.existing_files = ExistingFiles::Replace;
        bool cropped_ok = false, kept_ok = false;
        const double cropped = run_job(build_jobs(settings, {row}).at(0), work.string(), cropped_ok);
        settings.black_bar_crop = BlackBarCrop::Off;
        const double kept = run_job(build_jobs(settings, {row}).at(0), work.string(), kept_ok);
        std::printf("%-5s conversion with the bars cropped %6.2f s%s, kept %6.2f s%s; search + conversion "
                    "%6.2f s against %6.2f s: the search is %.2f %% of the job without it\n",
                    format == FILE_FORMAT_MP4 ? "MP4" : "3GPP", cropped, cropped_ok ? "" : " (FAILED)", kept,
                    kept_ok ? "" : " (FAILED)", search + cropped, kept, kept > 0 ? 100.0 * search / kept : 0.0);
        std::fflush(stdout);
    }
    std::error_code ignored;
    fs::remove_all(work, ignored);
    return 0;
}
