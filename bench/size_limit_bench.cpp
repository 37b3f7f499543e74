// size_limit_bench: jobs with a size limit on generated clips (still, slow pan, fast motion, noise,
// each with sound), for each format and several limits. Prints per job the size against the limit,
// the one-pass file's, the number of second passes, the last pass's video and audio payload and
// the time against a one-pass job at the same settings, then the figures the limits are held to.
// Asserts nothing.
//   size_limit_bench          5 s to 10 min, three limits per format
//   size_limit_bench quick    5 s and 20 s, two limits per format
//   size_limit_bench minute   60 s, three limits per format
//   size_limit_bench hd       20 s 1920x1080 H.264 sources (quality_clip.h), two limits per format
//   size_limit_bench quick 3gp   the same for the 3GPP format alone (mp4: for MP4 alone; both
//                                also after "minute")
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "running/batch_worker.h"
#include "bench_clip.h"
#include "quality_clip.h"
#include "planning/command_builder.h"
#include "media_probe.h"
#include "planning/size_limit.h"
#include "silent_view.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

struct Scene {
    const char* name;
    BenchScene scene;
};
constexpr Scene kScenes[] = {{"still", BenchScene::Still},
                             {"slow pan", BenchScene::SlowPan},
                             {"fast motion", BenchScene::FastMotion},
                             {"noise", BenchScene::Noise}};

struct Run {
    JobResult result;
    double seconds = 0;
    double cpu_seconds = 0;  // of the converter runs the job made
};

double children_cpu_seconds() {
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6 + usage.ru_stime.tv_sec + usage.ru_stime.tv_usec / 1e6;
}

Run run_job(const ConversionJob& job, const std::string& logs) {
    SilentView view;
    BatchOptions options;
    const char* converter = std::getenv("SIZE_LIMIT_BENCH_CONVERTER");  // another build to measure
    options.converter = converter ? converter : CVTR_PATH;
    options.simultaneous_jobs = 1;
    options.log_folder = logs;
    const auto start = Clock::now();
    const double cpu_start = children_cpu_seconds();
    BatchRun batch({job}, view, options);
    batch.join();
    return {batch.results().at(0), std::chrono::duration<double>(Clock::now() - start).count(),
            children_cpu_seconds() - cpu_start};
}

std::string log_text(const std::string& log_path) {
    std::ifstream in(log_path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Each run's command line opens a line of the job's log.
int second_passes(const std::string& log) {
    int count = 0;
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("cvtr ", 0) == 0 && line.find(" -pass 2 ") != std::string::npos) ++count;
    return count;
}

// The last run's payload from the converter's summary line, "video:N kB audio:N kB".
std::string last_payload(const std::string& log) {
    const size_t at = log.rfind("video:");
    if (at == std::string::npos) return "?";
    double video = 0, audio = 0;
    if (std::sscanf(log.c_str() + at, "video:%lfkB audio:%lfkB", &video, &audio) != 2) return "?";
    char text[64];
    std::snprintf(text, sizeof text, "v %.0f a %.0f kB", video, audio);
    return text;
}

double median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

struct Tally {
    int jobs = 0, over = 0, failed = 0, third_pass = 0;
    std::vector<double> binding_fill, time_ratio, cpu_ratio;
};

void run_case(const std::string& clip, const Scene& scene, int seconds, int format, std::int64_t limit,
              const fs::path& work, Tally& tally) {
    ConversionSettings settings;
    apply_file_format(settings, format);
    settings.max_size_bytes = limit;
    settings.output_folder = (work / "out").string();
    settings.existing_files = ExistingFiles::Replace;
    SourceRow row{clip, "", "", true};
    row.streams.audio = scene.scene != BenchScene::Silent;
    std::string type;
    probe_media_info(clip, type, row.duration_text);
    const ConversionJob job = build_jobs(settings, {row}).at(0);
    const Run limited = run_job(job, work.string());
    std::error_code ignored;
    const std::int64_t size =
        limited.result.outcome == JobOutcome::Completed ? static_cast<std::int64_t>(fs::file_size(limited.result.output_path, ignored)) : 0;
    if (size > 0) fs::remove(limited.result.output_path, ignored);

    ConversionJob one_pass = job;
    one_pass.size_limit = {};
    // Read before the one-pass run: a run in the same second may take the same log name.
    const std::string log = log_text(limited.result.log_path);
    const Run single = run_job(one_pass, work.string());
    const std::int64_t single_size = single.result.outcome == JobOutcome::Completed
                                         ? static_cast<std::int64_t>(fs::file_size(single.result.output_path, ignored))
                                         : 0;
    if (!single.result.output_path.empty()) fs::remove(single.result.output_path, ignored);

    const int passes = second_passes(log);
    const double fill = 100.0 * static_cast<double>(size) / static_cast<double>(limit);
    const double single_fill = 100.0 * static_cast<double>(single_size) / static_cast<double>(limit);
    const double ratio = single.seconds > 0 ? limited.seconds / single.seconds : 0;
    const double cpu_ratio = single.cpu_seconds > 0 ? limited.cpu_seconds / single.cpu_seconds : 0;
    ++tally.jobs;
    if (size > limit) ++tally.over;
    if (limited.result.outcome != JobOutcome::Completed) ++tally.failed;
    if (passes >= 2) ++tally.third_pass;
    // The limit binds where one pass at the same rate fills it too: content too plain to use the
    // rate (a still picture at the finest quantiser) makes a smaller file either way.
    const bool binds = job.size_limit.summary.rfind("fits", 0) == 0 && single_fill >= 85.0;
    if (limited.result.outcome == JobOutcome::Completed && binds) tally.binding_fill.push_back(fill);
    if (limited.result.outcome == JobOutcome::Completed) tally.time_ratio.push_back(ratio);
    if (limited.result.outcome == JobOutcome::Completed) tally.cpu_ratio.push_back(cpu_ratio);
    std::printf("%-11s %4d s  %-5s %-7s %6.1f %% (one pass %5.1f %%%s)  passes %d  %-18s %5.1f s vs %5.1f s (x%.2f, CPU x%.2f)  "
                "%s%s\n",
                scene.name, seconds, format == FILE_FORMAT_MP4 ? "MP4" : "3GPP", size_limit_text(limit).c_str(), fill,
                single_fill, binds ? ", binds" : "", passes, last_payload(log).c_str(), limited.seconds, single.seconds,
                ratio, cpu_ratio, (job.size_limit.summary + (limited.result.note.empty() ? "" : " (" + limited.result.note + ")")).c_str(),
                limited.result.outcome == JobOutcome::Completed ? "" : (" FAILED: " + limited.result.message).c_str());
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    const bool quick = argc > 1 && std::string(argv[1]) == "quick";
    const bool minute = argc > 1 && std::string(argv[1]) == "minute";
    const bool hd = argc > 1 && std::string(argv[1]) == "hd";
    const bool only_3gp = argc > 2 && std::string(argv[2]) == "3gp";
    const bool only_mp4 = argc > 2 && std::string(argv[2]) == "mp4";
    const std::vector<int> lengths = quick    ? std::vector<int>{5, 20}
                                     : minute ? std::vector<int>{60}
                                              : std::vector<int>{5, 60, 600};
    const std::int64_t KB = 1000, MB = 1000 * KB;
    const std::vector<std::int64_t> limits_3gp = only_mp4 ? std::vector<std::int64_t>{}
                                                 : quick    ? std::vector<std::int64_t>{300 * KB, 1 * MB}
                                                       : std::vector<std::int64_t>{300 * KB, 1 * MB, 10 * MB};
    const std::vector<std::int64_t> limits_mp4 = only_3gp ? std::vector<std::int64_t>{}
                                                 : quick  ? std::vector<std::int64_t>{1 * MB, 3500 * KB}
                                                          : std::vector<std::int64_t>{1 * MB, 10 * MB, 50 * MB};
    const fs::path work = fs::temp_directory_path() / ("size_limit_bench_" + std::to_string(::getpid()));
    fs::create_directories(work / "out");
    Tally tally;
    if (hd) {
        for (const QualityScene kind : {QualityScene::Detail, QualityScene::FastPan, QualityScene::Still}) {
            const Scene scene{scene_name(kind), BenchScene::Silent};
            const std::string clip = (work / (std::string("hd") + std::to_string(static_cast<int>(kind)) + ".mkv")).string();
            write_quality_clip(clip, kind, 1920, 1080, 20);
            if (!only_mp4)
                for (const std::int64_t limit : {300 * KB, 600 * KB}) run_case(clip, scene, 20, FILE_FORMAT_3GPP, limit, work, tally);
            if (!only_3gp)
                for (const std::int64_t limit : {2 * MB, 4 * MB}) run_case(clip, scene, 20, FILE_FORMAT_MP4, limit, work, tally);
            fs::remove(clip);
        }
    }
    for (const Scene& scene : hd ? std::vector<Scene>{} : std::vector<Scene>(std::begin(kScenes), std::end(kScenes))) {
        for (const int seconds : lengths) {
            const std::string clip = (work / (std::string(scene.name) + std::to_string(seconds) + ".avi")).string();
            write_bench_clip(clip, seconds, scene.scene);
            for (const std::int64_t limit : limits_3gp) run_case(clip, scene, seconds, FILE_FORMAT_3GPP, limit, work, tally);
            for (const std::int64_t limit : limits_mp4) run_case(clip, scene, seconds, FILE_FORMAT_MP4, limit, work, tally);
            fs::remove(clip);
        }
    }
    std::vector<double> fills = tally.binding_fill;
    const double lowest = fills.empty() ? 0 : *std::min_element(fills.begin(), fills.end());
    std::printf("\n%d jobs: %d over the limit, %d failed, %d needed a third pass; where the limit binds (%zu): "
                "median fill %.1f %%, lowest %.1f %%; two passes against one: median x%.2f wall, CPU median x%.2f, "
                "worst x%.2f\n",
                tally.jobs, tally.over, tally.failed, tally.third_pass, fills.size(), median(fills), lowest,
                median(tally.time_ratio), median(tally.cpu_ratio),
                tally.cpu_ratio.empty() ? 0.0 : *std::max_element(tally.cpu_ratio.begin(), tally.cpu_ratio.end()));
    std::error_code ignored;
    fs::remove_all(work, ignored);
    return 0;
}
