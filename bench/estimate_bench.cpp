// estimate_bench: the size told before converting against the size made. Generated clips of
// several kinds (a still, text scrolling like a screen recording, fine detail panning, film grain,
// a fast pan; a gradient, slow and fast motion and noise with sound) at 1080p and smaller are
// listed as the wizard lists them and converted by the default 3GPP and MP4 jobs and by the MP4
// job at the standard constant quality ("MP4q"). Prints per job
// the time the listing took, the estimate, the size made and their ratio, then the median and the
// worst ratio per job. Asserts nothing.
//   estimate_bench           6 s and 20 s clips
//   estimate_bench quick     6 s clips, no 1080p
//   estimate_bench SECONDS   clips of that length
//   estimate_bench listing   only the listing of the 6 s and 1080p clips, best of three, no jobs
// With ESTIMATE_BENCH_KEEP set, the clips stay in the work folder it names; with ESTIMATE_BENCH_ONLY
// set, only the clips whose names hold that text are converted. ESTIMATE_BENCH_DATA=1 prints a
// "data" line per job with the measures; ESTIMATE_BENCH_MADE names a file of such lines from an
// earlier run, whose sizes made stand in for converting again (for trying estimates quickly: the
// clips come out the same every run).
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "bench_clip.h"
#include "planning/command_builder.h"
#include "planning/size_estimate.h"
#include "planning/video_quality.h"
#include "quality_clip.h"
#include "running/batch_worker.h"
#include "silent_view.h"

extern "C" {
#include <libavutil/log.h>
}

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

struct Clip {
    std::string name;
    std::string path;
};

std::int64_t made_bytes(const ConversionJob& job, const std::string& logs) {
    SilentView view;
    BatchOptions options;
    options.converter = CVTR_PATH;
    options.simultaneous_jobs = 1;
    options.log_folder = logs;
    BatchRun batch({job}, view, options);
    batch.join();
    const JobResult& result = batch.results().at(0);
    if (result.outcome != JobOutcome::Completed) return 0;
    std::error_code ignored;
    const auto size = static_cast<std::int64_t>(fs::file_size(result.output_path, ignored));
    fs::remove(result.output_path, ignored);
    return size;
}

struct Figures {
    std::vector<double> ratios;  // estimate / made
};

// The jobs each clip is converted by.
enum BenchJob { Job3gpp, JobMp4, JobMp4Quality, kBenchJobs };
const char* const kJobNames[kBenchJobs] = {"3GPP", "MP4", "MP4q"};

double median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// How far an estimate lies from what was made, either way: 1.3 and 1 / 1.3 both count as 30 %.
double off(double ratio) { return ratio >= 1 ? ratio - 1 : 1 / ratio - 1; }

// The sizes made by an earlier run, by clip and job, from the data lines in ESTIMATE_BENCH_MADE.
std::map<std::string, std::int64_t> sizes_made_before() {
    std::map<std::string, std::int64_t> sizes;
    const char* path = std::getenv("ESTIMATE_BENCH_MADE");
    if (!path) return sizes;
    std::ifstream lines(path);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("data ", 0) != 0) continue;
        std::vector<std::string> fields;
        std::stringstream stream(line.substr(5));
        for (std::string field; std::getline(stream, field, '|');) fields.push_back(field);
        if (fields.size() > 7) sizes[fields[0] + "|" + fields[1]] = std::atoll(fields[7].c_str());
    }
    return sizes;
}

void run_clip(const Clip& clip, const fs::path& work, Figures (&figures)[kBenchJobs]) {
    static const std::map<std::string, std::int64_t> made_before = sizes_made_before();
    const char* only = std::getenv("ESTIMATE_BENCH_ONLY");
    if (only && clip.name.find(only) == std::string::npos) return;
    const auto start = Clock::now();
    SourceRow row;
    if (!read_source_row(clip.path, row)) {
        std::printf("%-28s cannot be read\n", clip.name.c_str());
        return;
    }
    const double listing = std::chrono::duration<double>(Clock::now() - start).count();
    for (int kind = 0; kind < kBenchJobs; ++kind) {
        ConversionSettings settings;
        apply_file_format(settings, kind == Job3gpp ? FILE_FORMAT_3GPP : FILE_FORMAT_MP4);
        if (kind == JobMp4Quality) settings.quality_factor = default_quality_factor();
        settings.output_folder = (work / "out").string();
        settings.existing_files = ExistingFiles::Replace;
        const ConversionJob job = build_jobs(settings, {row}).at(0);
        const auto earlier = made_before.find(clip.name + "|" + kJobNames[kind]);
        if (!made_before.empty() && earlier == made_before.end()) continue;
        const std::int64_t made = earlier != made_before.end() ? earlier->second : made_bytes(job, work.string());
        const double ratio = made > 0 ? static_cast<double>(job.estimated_bytes) / static_cast<double>(made) : 0;
        if (made > 0) figures[kind].ratios.push_back(ratio);
        std::printf("%-22s listed in %.3f s (%.3f/%.3f bit/px)  %-4s estimate %9s  made %9s  ratio %.2f%s\n",
                    clip.name.c_str(), listing, row.complexity.intra_bits_per_pixel, row.complexity.inter_bits_per_pixel,
                    kJobNames[kind], size_text(job.estimated_bytes).c_str(),
                    size_text(made).c_str(), ratio, made > 0 && off(ratio) > 0.25 ? "  (beyond 25 %)" : "");
        if (std::getenv("ESTIMATE_BENCH_DATA")) {
            const CodedPicture picture = coded_picture(settings, row);
            const H264PictureCost& h264 = row.complexity.h264;
            std::printf("data %s|%s|%.0f|%.0f|%.0f|%d|%s|%lld|%lld|%.4f|%.4f|%.4f|%.4f|%.4f|%.4f|%.4f\n",
                        clip.name.c_str(),
                        kJobNames[kind], picture.frame_pixels, picture.content_pixels, picture.source_pixels,
                        job.expected_frames, row.duration_text.c_str(), static_cast<long long>(made),
                        static_cast<long long>(job.estimated_bytes), h264.intra_bits_per_pixel[0],
                        h264.inter_bits_per_pixel[0], h264.intra_bits_per_pixel[1], h264.inter_bits_per_pixel[1],
                        row.complexity.inter_interval, h264.intra_bits_per_pixel[H264_CUT], h264.inter_bits_per_pixel[H264_CUT]);
        }
        std::fflush(stdout);
    }
}

std::vector<Clip> write_clips(const fs::path& work, int seconds, bool large) {
    std::vector<Clip> clips;
    const std::string length = std::to_string(seconds) + " s";
    const struct {
        const char* name;
        BenchScene scene;
    } sound_scenes[] = {{"gradient", BenchScene::Gradient},
                        {"still", BenchScene::Still},
                        {"slow pan", BenchScene::SlowPan},
                        {"fast motion", BenchScene::FastMotion},
                        {"noise", BenchScene::Noise}};
    for (const auto& scene : sound_scenes) {
        const std::string path = (work / (std::string(scene.name) + std::to_string(seconds) + ".avi")).string();
        write_bench_clip(path, seconds, scene.scene);
        clips.push_back({std::string(scene.name) + " 480p " + length, path});
    }
    const QualityScene kinds[] = {QualityScene::Still, QualityScene::Text, QualityScene::Detail, QualityScene::Grain,
                                  QualityScene::FastPan};
    const struct {
        int width, height;
        const char* label;
    } sizes[] = {{640, 360, "360p"}, {1920, 1080, "1080p"}};
    for (const auto& size : sizes) {
        if (size.height > 720 && !large) continue;
        for (const QualityScene kind : kinds) {
            const std::string path =
                (work / (std::string(scene_name(kind)) + size.label + std::to_string(seconds) + ".mkv")).string();
            write_quality_clip(path, kind, size.width, size.height, seconds);
            clips.push_back({std::string(scene_name(kind)) + " " + size.label + " " + length, path});
        }
    }
    return clips;
}

// The quickest of three listings of each clip: what listing costs, without the other
// developers' load on the machine as far as can be.
void time_listings(const std::vector<Clip>& clips) {
    double total = 0;
    for (const Clip& clip : clips) {
        double best = 1e9;
        for (int run = 0; run < 3; ++run) {
            const auto start = Clock::now();
            SourceRow row;
            if (!read_source_row(clip.path, row)) break;
            best = std::min(best, std::chrono::duration<double>(Clock::now() - start).count());
        }
        std::printf("%-22s listed in %.3f s\n", clip.name.c_str(), best);
        total += best;
    }
    std::printf("all %zu clips listed in %.3f s\n", clips.size(), total);
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    const bool quick = mode == "quick";
    const bool listing = mode == "listing";
    std::vector<int> lengths = quick ? std::vector<int>{6} : std::vector<int>{6, 20};
    if (!mode.empty() && !quick && !listing) lengths = {std::max(1, std::atoi(mode.c_str()))};
    av_log_set_level(AV_LOG_ERROR);  // the clip writer's encoder talks at length
    const fs::path work = fs::temp_directory_path() / ("estimate_bench_" + std::to_string(::getpid()));
    fs::create_directories(work / "out");
    Figures figures[kBenchJobs];
    if (listing) {
        time_listings(write_clips(work, 6, true));
        std::error_code ignored;
        fs::remove_all(work, ignored);
        return 0;
    }
    for (const int seconds : lengths)
        for (const Clip& clip : write_clips(work, seconds, !quick)) run_clip(clip, work, figures);
    for (int job = 0; job < kBenchJobs; ++job) {
        std::vector<double> offs;
        for (const double ratio : figures[job].ratios) offs.push_back(off(ratio));
        const auto worst = std::max_element(offs.begin(), offs.end());
        std::printf("%s: %zu jobs, median ratio %.2f, median off %.0f %%, worst off %.0f %%, %zu beyond 25 %%\n",
                    kJobNames[job], offs.size(), median(figures[job].ratios), 100 * median(offs),
                    worst == offs.end() ? 0.0 : 100 * *worst,
                    static_cast<size_t>(std::count_if(offs.begin(), offs.end(), [](double o) { return o > 0.25; })));
    }
    if (std::getenv("ESTIMATE_BENCH_KEEP")) {
        std::printf("clips kept in %s\n", work.string().c_str());
        return 0;
    }
    std::error_code ignored;
    fs::remove_all(work, ignored);
    return 0;
}
