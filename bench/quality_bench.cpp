// quality_bench [quick] [3gp|3g2|mp4]: the picture each target's default job makes from camera-like
// sources, against a reference pipeline written straight on the libraries with the same encoder,
// rate, picture size and frame rate. Both files are decoded and their luma measured with
// libavfilter's psnr and ssim filters against the source scaled to the picture area (inside the
// bands) with a Lanczos filter at full precision, in the output's colour matrix. The reference's
// rate is corrected until its file is within 3 % of the engine's bytes, so the two are compared
// at equal size. Prints per clip and target the bytes, PSNR-Y, SSIM-Y and CPU time of both and the
// differences, then the medians. Asserts nothing.
//   quality_bench          five scenes of 5 s at 1920x1080 and one of 3 s at 3840x2160
//   quality_bench quick    the same scenes at 2 s, the 3840x2160 one at 1 s
//   quality_bench [quick] mp4-quality [factor...]  MP4 at constant quality (each quality level, or
//                          the factors given) against its list bit rate, with the size estimate
// The sources are kept in /tmp/quality_bench_sources between runs (the scenes never change).
// QUALITY_BENCH_CONVERTER names another converter program to measure (an older build, say);
// QUALITY_BENCH_EXTRA adds converter options to the engine's jobs.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "direct_pipeline.h"
#include "picture_quality.h"
#include "planning/command_builder.h"
#include "planning/quality_estimate.h"
#include "planning/video_quality.h"
#include "quality_clip.h"

extern "C" {
#include <libavutil/log.h>
}

extern char** environ;

namespace {

namespace fs = std::filesystem;

struct Source {
    QualityScene scene;
    int width, height, seconds;
    std::string path;
};

struct Target {
    const char* name;
    int file_format;
};

constexpr Target kTargets[] = {{"3gp", FILE_FORMAT_3GPP}, {"3g2", FILE_FORMAT_3GPP2}, {"mp4", FILE_FORMAT_MP4}};

double cpu_seconds(const rusage& usage) {
    return usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6 + usage.ru_stime.tv_sec + usage.ru_stime.tv_usec / 1e6;
}

// Runs the converter on `tokens` (token 0 is its name) with its messages discarded; the CPU time
// of the run, or a negative value when it failed.
double run_converter(const std::vector<std::string>& tokens) {
    std::vector<char*> argv;
    for (const std::string& token : tokens) argv.push_back(const_cast<char*>(token.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    pid_t pid = 0;
    const char* converter = std::getenv("QUALITY_BENCH_CONVERTER");
    const int spawned = posix_spawn(&pid, converter ? converter : CVTR_PATH, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return -1;
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) < 0) return -1;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
    return cpu_seconds(usage);
}

// The value after `name` at or after position `from`, "" when it is not there.
std::string value_after(const std::vector<std::string>& tokens, const std::string& name, size_t from = 0) {
    for (size_t i = from; i + 1 < tokens.size(); ++i)
        if (tokens[i] == name) return tokens[i + 1];
    return "";
}

size_t position_of(const std::vector<std::string>& tokens, const std::string& name) {
    const auto at = std::find(tokens.begin(), tokens.end(), name);
    return static_cast<size_t>(at - tokens.begin());
}

long long bit_rate_of(const std::string& text) {
    const long long value = std::atoll(text.c_str());
    return text.find('k') != std::string::npos ? value * 1000 : value;
}

// The job of the engine's tokens as the reference pipeline does it: its encoder, rate, picture
// size, bands and frame rate; the colour each codec is read in on phones.
DirectJob reference_job(const std::vector<std::string>& tokens, const std::string& container, int source_rate) {
    DirectJob job;
    job.container = container;
    const size_t video = position_of(tokens, "-vcodec");
    job.video_encoder = value_after(tokens, "-vcodec");
    const std::string size = value_after(tokens, "-s", video);
    std::sscanf(size.c_str(), "%dx%d", &job.width, &job.height);
    const auto number = [&](const char* name) { return std::atoi(value_after(tokens, name, video).c_str()); };
    job.pad_rows = number("-padtop");
    job.pad_columns = number("-padleft");
    job.width += 2 * job.pad_columns;
    job.height += 2 * job.pad_rows;
    const std::string rate = value_after(tokens, "-r", video);
    job.frames_per_second = rate.empty() ? source_rate : std::atoi(rate.c_str());
    job.video_bit_rate = bit_rate_of(value_after(tokens, "-b", video));
    job.sample_rate = 0;
    if (job.video_encoder == "libx264") {
        job.video_options = {{"profile", value_after(tokens, "-profile", video)},
                             {"level", value_after(tokens, "-level", video)}};
        job.muxer_options = {{"movflags", "+faststart"}};
        job.matrix = AVCOL_SPC_BT709;
    } else {
        job.matrix = AVCOL_SPC_SMPTE170M;
    }
    return job;
}

struct Result {
    bool ok = false;
    long long bytes = 0;
    double cpu = 0;
    PictureQuality quality;
};

long long file_bytes(const std::string& path) {
    std::error_code error;
    const auto size = fs::file_size(path, error);
    return error ? 0 : static_cast<long long>(size);
}

Result engine_run(const std::vector<std::string>& tokens, const std::string& source, const std::string& output,
                  const PictureArea& area) {
    Result result;
    result.cpu = run_converter(tokens);
    if (result.cpu < 0) return result;
    result.bytes = file_bytes(output);
    result.quality = measure_picture_quality(source, output, area);
    result.ok = result.quality.ok;
    return result;
}

Result reference_run(DirectJob job, const std::string& source, const std::string& output, const PictureArea& area,
                     long long engine_bytes) {
    Result result;
    const long long nominal = job.video_bit_rate;
    for (int attempt = 0; attempt < 4; ++attempt) {
        rusage before{}, after{};
        getrusage(RUSAGE_SELF, &before);
        try {
            run_direct_pipeline(job, source, output);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "%s\n", e.what());
            return result;
        }
        getrusage(RUSAGE_SELF, &after);
        result.cpu = cpu_seconds(after) - cpu_seconds(before);
        result.bytes = file_bytes(output);
        const double ratio = static_cast<double>(engine_bytes) / std::max(1LL, result.bytes);
        if (std::fabs(ratio - 1) <= 0.03) break;
        // The rate the encoder spends on pictures goes as the file's size; headers stay.
        job.video_bit_rate = std::clamp(static_cast<long long>(job.video_bit_rate * ratio), nominal / 4, nominal * 4);
    }
    result.quality = measure_picture_quality(source, output, area);
    result.ok = result.quality.ok;
    return result;
}

// QUALITY_BENCH_EXTRA: converter options, separated by spaces, added to every engine job (for
// trying an encoder or scaler set-up against the reference).
const std::vector<std::string>& extra_tokens() {
    static const std::vector<std::string> tokens = [] {
        std::vector<std::string> list;
        const char* text = std::getenv("QUALITY_BENCH_EXTRA");
        std::istringstream words(text ? text : "");
        for (std::string word; words >> word;) list.push_back(word);
        return list;
    }();
    return tokens;
}

double median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

struct Tally {
    std::vector<double> psnr_gain, ssim_gain, cpu_ratio, bytes_ratio;
    int failed = 0;
};

void compare(const Source& source, const Target& target, const fs::path& work, Tally& tally) {
    ConversionSettings settings;
    apply_file_format(settings, target.file_format);
    const FittedPicture picture = fit_picture(settings, source.width, source.height);
    const std::string extension = output_extension(settings);
    const std::string engine_output = (work / ("engine" + extension)).string();
    const std::string reference_output = (work / ("reference" + extension)).string();
    std::vector<std::string> tokens = job_tokens(settings, source.path, picture, engine_output, SourceFrameRate{25, 1});
    tokens.insert(tokens.end() - 2, extra_tokens().begin(), extra_tokens().end());
    const PictureArea area{picture.pad_left_right, picture.pad, picture.width, picture.height};
    const Result engine = engine_run(tokens, source.path, engine_output, area);
    const DirectJob job = reference_job(tokens, extension.substr(1), 25);
    const Result reference = engine.ok ? reference_run(job, source.path, reference_output, area, engine.bytes) : Result{};
    char clip[64];
    std::snprintf(clip, sizeof clip, "%s %dp", scene_name(source.scene), source.height);
    if (!engine.ok || !reference.ok) {
        ++tally.failed;
        std::printf("%-15s %-4s FAILED: %s\n", clip, target.name,
                    !engine.ok ? ("engine " + engine.quality.error).c_str() : ("reference " + reference.quality.error).c_str());
        return;
    }
    const double psnr_gain = engine.quality.psnr_y - reference.quality.psnr_y;
    const double ssim_gain = engine.quality.ssim_y - reference.quality.ssim_y;
    const double bytes_ratio = static_cast<double>(engine.bytes) / reference.bytes;
    tally.psnr_gain.push_back(psnr_gain);
    tally.ssim_gain.push_back(ssim_gain);
    tally.cpu_ratio.push_back(engine.cpu / std::max(0.01, reference.cpu));
    tally.bytes_ratio.push_back(bytes_ratio);
    std::printf("%-15s %-4s %4dx%-4d | engine %8lld B %6.2f dB %.4f %6.2f s | reference %8lld B %6.2f dB %.4f %6.2f s "
                "| %+6.2f dB %+.4f bytes %+5.1f %%\n",
                clip, target.name, job.width, job.height, engine.bytes, engine.quality.psnr_y, engine.quality.ssim_y,
                engine.cpu, reference.bytes, reference.quality.psnr_y, reference.quality.ssim_y, reference.cpu,
                psnr_gain, ssim_gain, 100 * (bytes_ratio - 1));
    std::fflush(stdout);
}

// The MP4 default job at its list bit rate, then at constant quality with each factor: bytes,
// video rate, PSNR-Y, SSIM-Y and the planner's estimate of the quality job's file.
struct QualityTally {
    std::vector<std::vector<double>> kbits, psnr_gain, ssim_gain, estimate_ratio;
};

void compare_quality_mode(const Source& source, const std::vector<int>& factors, const fs::path& work,
                          QualityTally& tally) {
    ConversionSettings settings;
    apply_file_format(settings, FILE_FORMAT_MP4);
    const FittedPicture picture = fit_picture(settings, source.width, source.height);
    const PictureArea area{picture.pad_left_right, picture.pad, picture.width, picture.height};
    const std::string output = (work / "quality.mp4").string();
    char clip[64];
    std::snprintf(clip, sizeof clip, "%s %dp", scene_name(source.scene), source.height);
    const auto run = [&](const ConversionSettings& job) {
        const Result result = engine_run(job_tokens(job, source.path, picture, output, SourceFrameRate{25, 1}),
                                         source.path, output, area);
        if (!result.ok) std::printf("%-15s FAILED: %s\n", clip, result.quality.error.c_str());
        return result;
    };
    const Result list_rate = run(settings);
    if (!list_rate.ok) return;
    const auto kbits = [&](const Result& r) { return r.bytes * 8.0 / source.seconds / 1000; };
    std::printf("%-15s %-9s %8lld B %6.0f kbit/s %6.2f dB %.4f\n", clip, (settings.video_bit_rate + "k").c_str(),
                list_rate.bytes, kbits(list_rate), list_rate.quality.psnr_y, list_rate.quality.ssim_y);
    tally.kbits.resize(factors.size());
    tally.psnr_gain.resize(factors.size());
    tally.ssim_gain.resize(factors.size());
    tally.estimate_ratio.resize(factors.size());
    for (size_t i = 0; i < factors.size(); ++i) {
        ConversionSettings quality = settings;
        quality.quality_factor = factors[i];
        const Result result = run(quality);
        if (!result.ok) continue;
        const double estimate = static_cast<double>(
            estimated_constant_quality_bytes(quality, picture_target(quality.picture_size, quality.file_format),
                                             source.seconds, 25.0, false));
        tally.kbits[i].push_back(kbits(result));
        tally.psnr_gain[i].push_back(result.quality.psnr_y - list_rate.quality.psnr_y);
        tally.ssim_gain[i].push_back(result.quality.ssim_y - list_rate.quality.ssim_y);
        tally.estimate_ratio[i].push_back(estimate / result.bytes);
        std::printf("%-15s crf %-5d %8lld B %6.0f kbit/s %6.2f dB %.4f | %+6.2f dB %+.4f | estimate %+5.0f %%\n", clip,
                    factors[i], result.bytes, kbits(result), result.quality.psnr_y, result.quality.ssim_y,
                    result.quality.psnr_y - list_rate.quality.psnr_y, result.quality.ssim_y - list_rate.quality.ssim_y,
                    100 * (estimate / result.bytes - 1));
        std::fflush(stdout);
    }
}

std::vector<Source> sources(bool quick, const fs::path& folder) {
    const int seconds = quick ? 2 : 5;
    std::vector<Source> list;
    for (QualityScene scene : {QualityScene::Detail, QualityScene::Text, QualityScene::Grain, QualityScene::FastPan,
                               QualityScene::Still})
        list.push_back({scene, 1920, 1080, seconds, ""});
    list.push_back({QualityScene::Detail, 3840, 2160, quick ? 1 : 3, ""});
    for (Source& source : list) {
        std::string name = scene_name(source.scene);
        std::replace(name.begin(), name.end(), ' ', '_');
        source.path = (folder / (name + "_" + std::to_string(source.height) + "p_" + std::to_string(source.seconds) + "s.mkv")).string();
        if (fs::exists(source.path)) continue;
        std::printf("making %s...\n", source.path.c_str());
        std::fflush(stdout);
        write_quality_clip(source.path + ".part", source.scene, source.width, source.height, source.seconds);
        fs::rename(source.path + ".part", source.path);
    }
    return list;
}

}  // namespace

int main(int argc, char** argv) {
    bool quick = false;
    bool quality_mode = false;
    std::vector<int> factors;
    std::string only;
    for (int i = 1; i < argc; ++i) {
        const std::string word = argv[i];
        if (word == "quick") quick = true;
        else if (word == "mp4-quality") quality_mode = true;
        else if (quality_mode && std::atoi(word.c_str()) > 0) factors.push_back(std::atoi(word.c_str()));
        else only = word;
    }
    av_log_set_level(AV_LOG_ERROR);
    const fs::path folder = fs::temp_directory_path() / "quality_bench_sources";
    fs::create_directories(folder);
    const fs::path work = fs::temp_directory_path() / ("quality_bench_" + std::to_string(::getpid()));
    fs::create_directories(work);
    std::vector<Source> list;
    try {
        list = sources(quick, folder);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    if (quality_mode) {
        if (factors.empty())
            for (const QualityLevel& level : quality_levels()) factors.push_back(level.factor);
        std::printf("MP4 default job at its list bit rate, then at constant quality: bytes, video rate, PSNR-Y, "
                    "SSIM-Y; differences quality minus list rate\n");
        QualityTally tally;
        for (const Source& source : list) compare_quality_mode(source, factors, work, tally);
        for (size_t i = 0; i < tally.kbits.size(); ++i)
            std::printf("crf %d median: %.0f kbit/s, %+.2f dB PSNR-Y, %+.4f SSIM-Y, estimate %+.0f %%\n", factors[i],
                        median(tally.kbits[i]), median(tally.psnr_gain[i]), median(tally.ssim_gain[i]),
                        100 * (median(tally.estimate_ratio[i]) - 1));
        std::error_code ignored;
        fs::remove_all(work, ignored);
        return 0;
    }
    std::printf("bytes, PSNR-Y, SSIM-Y and CPU seconds of the engine's default job and of the reference pipeline; "
                "differences engine minus reference\n");
    Tally all;
    for (const Target& target : kTargets) {
        if (!only.empty() && only != target.name) continue;
        Tally tally;
        for (const Source& source : list) compare(source, target, work, tally);
        std::printf("%s median: %+.2f dB PSNR-Y, %+.4f SSIM-Y, bytes %+.1f %%, CPU x%.2f%s\n", target.name,
                    median(tally.psnr_gain), median(tally.ssim_gain), 100 * (median(tally.bytes_ratio) - 1),
                    median(tally.cpu_ratio),
                    median(tally.psnr_gain) >= -0.3 && median(tally.ssim_gain) >= -0.005 ? "  (at or above the reference)"
                                                                                       : "  (BELOW the reference)");
        for (double v : tally.psnr_gain) all.psnr_gain.push_back(v);
        for (double v : tally.ssim_gain) all.ssim_gain.push_back(v);
        all.failed += tally.failed;
    }
    std::printf("all jobs median: %+.2f dB PSNR-Y, %+.4f SSIM-Y; %d failed\n", median(all.psnr_gain),
                median(all.ssim_gain), all.failed);
    std::error_code ignored;
    fs::remove_all(work, ignored);
    return 0;
}
