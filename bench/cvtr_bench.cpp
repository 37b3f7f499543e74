// cvtr_bench [3gp|mp4] [clip]: times the engine on a job of the desktop program against the same
// work written directly on the libraries, and prints speed, CPU time, peak memory and the overhead.
// The jobs: "3gp", the default job (176x144 letterbox, 15 fps, MPEG-4 200 kbit/s, AAC-LC 22050 Hz
// stereo 48 kbit/s); "mp4", H.264 1280x720 at 2000 kbit/s, 25 fps, AAC-LC 44100 Hz stereo
// 128 kbit/s. Without a job name both run. Without a clip it makes a 60-second 640x480 25 fps clip
// with 44.1 kHz stereo sound first.
// cvtr_bench colour: the cost of the colour work. HDR10 sources (HEVC 10-bit, PQ, BT.2020) of
// 1920x1080 and 3840x2160 and an SDR BT.709 one of 1920x1080 go through both jobs, once as the
// engine converts them and once with the target's colour named as the source's own, which leaves
// the scaler only its scaling; the two runs take turns three times and each keeps its best wall
// and CPU time, so that a busy moment of the machine counts less.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "bench_clip.h"
#include "colour_clip.h"
#include "planning/command_builder.h"
#include "cvtr.h"
#include "direct_pipeline.h"

namespace {

struct Measurement {
    bool ok = false;
    double wall_seconds = 0;
    double user_seconds = 0;
    double system_seconds = 0;
    double peak_mb = 0;
    int frames = 0;
};

// A job measured both ways: the settings the desktop program builds the engine's arguments from,
// and the same work for the direct pipeline.
struct BenchJob {
    const char* name;
    ConversionSettings settings;
    DirectJob direct;
};

// The bench clip is 640x480: the 4:3 picture gets 160 black columns at each side of 1280x720.
BenchJob mp4_bench_job() {
    BenchJob job{"mp4", {}, {}};
    apply_file_format(job.settings, FILE_FORMAT_MP4);
    apply_picture_size(job.settings, picture_size_choices(FILE_FORMAT_MP4).index_of("1280 x 720"));
    job.settings.frame_rate = frame_rate_choices(FILE_FORMAT_MP4).index_of("25 (PAL)");
    job.settings.video_bit_rate = "2000";
    job.direct.container = "mp4";
    job.direct.video_encoder = "libx264";
    job.direct.width = 1280;
    job.direct.height = 720;
    job.direct.pad_columns = 160;
    job.direct.frames_per_second = 25;
    job.direct.video_bit_rate = 2000000;
    job.direct.sample_rate = 44100;
    job.direct.audio_bit_rate = 128000;
    job.direct.video_options = {{"profile", "main"}, {"level", "3.1"}};
    job.direct.muxer_options = {{"movflags", "+faststart"}};
    return job;
}

std::vector<BenchJob> bench_jobs() { return {{"3gp", ConversionSettings{}, default_3gp_job()}, mp4_bench_job()}; }

// The engine's run of a job, with the argument list the desktop program builds for a source of the
// given size, and `extra` tokens before the output.
int run_engine_job(const ConversionSettings& settings, const std::string& source, const std::string& output,
                   int source_width = 640, int source_height = 480, const std::vector<std::string>& extra = {}) {
    std::vector<std::string> args =
        job_tokens(settings, source, fit_picture(settings, source_width, source_height), output);
    args.insert(args.end() - 2, extra.begin(), extra.end());
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    FILE* quiet = fopen("/dev/null", "w");
    if (quiet) engine_err = quiet;
    engine_init_libraries();
    engine_reset();
    int status = 0;
    try {
        status = engine_main(static_cast<int>(args.size()), argv.data());
    } catch (const EngineExit& e) {
        status = e.status;
    }
    engine_err = stderr;
    if (quiet) fclose(quiet);
    return status;
}

double clip_duration_seconds(const std::string& path) {
    AVFormatContext* raw = nullptr;
    if (avformat_open_input(&raw, path.c_str(), nullptr, nullptr) < 0) return 0;
    InputContextPtr input(raw);
    if (avformat_find_stream_info(raw, nullptr) < 0 || raw->duration <= 0) return 0;
    return raw->duration / 1e6;
}

int count_video_packets(const std::string& path) {
    AVFormatContext* raw = nullptr;
    if (avformat_open_input(&raw, path.c_str(), nullptr, nullptr) < 0) return 0;
    InputContextPtr input(raw);
    const int video = av_find_best_stream(raw, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    PacketPtr packet(av_packet_alloc());
    int count = 0;
    while (av_read_frame(raw, packet.get()) >= 0) {
        count += packet->stream_index == video;
        av_packet_unref(packet.get());
    }
    return count;
}

// Runs `work` in a child process so that its CPU time and peak memory are its own. In the child
// this returns the work's status through `child_status`.
Measurement measure(const std::function<int()>& work, const std::string& output, int* child_status) {
    Measurement m;
    fflush(nullptr);
    const int64_t start = av_gettime_relative();
    const pid_t pid = fork();
    if (pid == 0) {
        *child_status = work();
        return m;
    }
    int status = 0;
    rusage usage{};
    if (pid < 0 || wait4(pid, &status, 0, &usage) < 0) return m;
    m.wall_seconds = (av_gettime_relative() - start) / 1e6;
    m.user_seconds = usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6;
    m.system_seconds = usage.ru_stime.tv_sec + usage.ru_stime.tv_usec / 1e6;
    m.peak_mb = usage.ru_maxrss / 1024.0;
    m.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    m.frames = count_video_packets(output);
    return m;
}

void print(const char* name, const Measurement& m, double clip_seconds) {
    if (!m.ok) {
        printf("%-8s failed\n", name);
        return;
    }
    printf("%-8s %7.2f s wall  %6.1fx real time  %7.1f frames/s  %7.2f s user CPU  %5.2f s system CPU  "
           "%6.1f MB peak  (%d frames)\n",
           name, m.wall_seconds, clip_seconds / m.wall_seconds, m.frames / m.wall_seconds, m.user_seconds,
           m.system_seconds, m.peak_mb, m.frames);
}


// Measures one job both ways and prints the figures. `child_status` comes back as the work's exit
// status (0 or above) in a measuring child process, which must then end with it; in the benchmark
// itself as -1 when both runs succeeded and -2 when one failed.
void run_bench_job(const BenchJob& job, const std::string& source, const std::filesystem::path& dir,
                   double clip_seconds, int* child_status) {
    const std::string extension = output_extension(job.settings);
    const std::string engine_output = (dir / ("engine" + extension)).string();
    const std::string direct_output = (dir / ("direct" + extension)).string();
    printf("%s job:\n", job.name);
    const Measurement engine_run = measure([&] { return run_engine_job(job.settings, source, engine_output); },
                                           engine_output, child_status);
    if (*child_status != -1) return;
    const Measurement direct_run = measure(
        [&] {
            try {
                run_direct_pipeline(job.direct, source, direct_output);
                return 0;
            } catch (const std::exception& e) {
                fprintf(stderr, "%s\n", e.what());
                return 1;
            }
        },
        direct_output, child_status);
    if (*child_status != -1) return;

    print("engine", engine_run, clip_seconds);
    print("direct", direct_run, clip_seconds);
    if (engine_run.ok && direct_run.ok) {
        printf("engine overhead: %+.1f%% wall, %+.1f%% user CPU\n",
               100.0 * (engine_run.wall_seconds - direct_run.wall_seconds) / direct_run.wall_seconds,
               100.0 * (engine_run.user_seconds - direct_run.user_seconds) / direct_run.user_seconds);
    }
    *child_status = engine_run.ok && direct_run.ok ? -1 : -2;
}

struct ColourSource {
    const char* name;
    ColourClip kind;
    int width, height, seconds;
    std::vector<std::string> own_colour;  // the target's colour named as the source's
};

// The least wall and CPU time of `runs`, kept in `best`.
void keep_best(Measurement& best, const Measurement& run) {
    if (!run.ok) {
        best.ok = false;
        return;
    }
    if (best.frames == 0) {
        best = run;
        return;
    }
    best.wall_seconds = std::min(best.wall_seconds, run.wall_seconds);
    best.user_seconds = std::min(best.user_seconds, run.user_seconds);
    best.system_seconds = std::min(best.system_seconds, run.system_seconds);
}

void run_colour_bench(const std::filesystem::path& dir, int* child_status) {
    const std::vector<std::string> hdr10 = {"-colorspace", "bt2020nc", "-color_primaries", "bt2020",
                                            "-color_trc", "smpte2084", "-color_range", "tv"};
    const std::vector<std::string> bt709 = {"-colorspace", "bt709", "-color_primaries", "bt709",
                                            "-color_trc", "bt709", "-color_range", "tv"};
    const ColourSource sources[] = {{"1080p SDR BT.709", ColourClip::sdr_bt709, 1920, 1080, 2, bt709},
                                    {"1080p HDR10", ColourClip::hdr_pq, 1920, 1080, 2, hdr10},
                                    {"2160p HDR10", ColourClip::hdr_pq, 3840, 2160, 1, hdr10}};
    av_log_set_level(AV_LOG_ERROR);
    bool all_ok = true;
    for (const ColourSource& source : sources) {
        const std::string clip = (dir / "colour_source.mkv").string();
        printf("making a %d-second %dx%d %s clip...\n", source.seconds, source.width, source.height, source.name);
        fflush(stdout);
        write_colour_clip(clip, source.kind, source.width, source.height, source.seconds);
        for (const BenchJob& job : bench_jobs()) {
            const std::string output = (dir / ("colour" + output_extension(job.settings))).string();
            const auto run = [&](const std::vector<std::string>& extra) {
                return [&, extra] {
                    return run_engine_job(job.settings, clip, output, source.width, source.height, extra);
                };
            };
            Measurement converted{true}, plain{true};
            for (int round = 0; round < 3; ++round) {
                keep_best(converted, measure(run({}), output, child_status));
                if (*child_status != -1) return;
                keep_best(plain, measure(run(source.own_colour), output, child_status));
                if (*child_status != -1) return;
            }
            printf("%s -> %s:\n", source.name, job.name);
            print("colour", converted, source.seconds);
            print("plain", plain, source.seconds);
            if (converted.ok && plain.ok)
                printf("colour work: %+.1f%% wall, %+.1f%% user CPU\n",
                       100.0 * (converted.wall_seconds - plain.wall_seconds) / plain.wall_seconds,
                       100.0 * (converted.user_seconds - plain.user_seconds) / plain.user_seconds);
            all_ok = all_ok && converted.ok && plain.ok;
        }
    }
    *child_status = all_ok ? -1 : -2;
}

}  // namespace

int main(int argc, char** argv) {
    constexpr int generated_seconds = 60;
    if (argc > 1 && std::string(argv[1]) == "colour") {
        char colour_template[] = "/tmp/cvtr_bench.XXXXXX";
        const char* colour_folder = mkdtemp(colour_template);
        if (!colour_folder) {
            perror("mkdtemp");
            return 1;
        }
        int child_status = -1;
        try {
            run_colour_bench(colour_folder, &child_status);
        } catch (const std::exception& e) {
            fprintf(stderr, "%s\n", e.what());
            child_status = -2;
        }
        if (child_status >= 0) return child_status;
        std::filesystem::remove_all(colour_folder);
        return child_status == -1 ? 0 : 1;
    }
    std::vector<BenchJob> jobs = bench_jobs();
    int first_argument = 1;
    if (argc > 1) {
        for (const BenchJob& job : bench_jobs()) {
            if (job.name != std::string(argv[1])) continue;
            jobs = {job};
            first_argument = 2;
        }
    }
    char folder_template[] = "/tmp/cvtr_bench.XXXXXX";
    const char* folder = mkdtemp(folder_template);
    if (!folder) {
        perror("mkdtemp");
        return 1;
    }
    const std::filesystem::path dir(folder);
    std::string source = argc > first_argument ? argv[first_argument] : (dir / "source.avi").string();
    if (argc <= first_argument) {
        printf("making a %d-second 640x480 25 fps clip with 44.1 kHz stereo sound...\n", generated_seconds);
        try {
            write_bench_clip(source, generated_seconds);
        } catch (const std::exception& e) {
            fprintf(stderr, "%s\n", e.what());
            std::filesystem::remove_all(dir);
            return 1;
        }
    }
    const double clip_seconds = clip_duration_seconds(source);
    printf("source: %s, %.1f s\n", source.c_str(), clip_seconds);
    bool all_ok = true;
    for (const BenchJob& job : jobs) {
        int child_status = -1;
        run_bench_job(job, source, dir, clip_seconds, &child_status);
        if (child_status >= 0) return child_status;
        all_ok = all_ok && child_status == -1;
    }
    std::filesystem::remove_all(dir);
    return all_ok ? 0 : 1;
}
