// cvtr_bench [clip]: times the engine on the desktop program's default job against the same work
// written directly on the libraries, and prints speed, CPU time, peak memory and the overhead.
// Without a clip it makes a 60-second 640x480 25 fps clip with 44.1 kHz stereo sound first.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "bench_clip.h"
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

// The engine's run of the default job (176x144 letterbox, 15 fps, 200 kbit/s, AAC-LC 22050 Hz
// stereo 48 kbit/s), with the argument list the desktop program builds.
int run_engine_job(const std::string& source, const std::string& output) {
    std::vector<std::string> args = {"cvtr", "-i", source, "-acodec", "libfaac", "-profile", "aac_low", "-ar",
                                     "22050", "-ab", "48k", "-ac", "2", "-vol", "256", "-vcodec", "mpeg4", "-r",
                                     "15", "-b", "200k", "-s", "176x132", "-padtop", "6", "-padbottom", "6",
                                     "-cropleft", "0", "-cropright", "0", "-aspect", "176:144", "-y", output};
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

double duration_seconds(const std::string& path) {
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

}  // namespace

int main(int argc, char** argv) {
    constexpr int generated_seconds = 60;
    char folder_template[] = "/tmp/cvtr_bench.XXXXXX";
    const char* folder = mkdtemp(folder_template);
    if (!folder) {
        perror("mkdtemp");
        return 1;
    }
    const std::filesystem::path dir(folder);
    std::string source = argc > 1 ? argv[1] : (dir / "source.avi").string();
    if (argc <= 1) {
        printf("making a %d-second 640x480 25 fps clip with 44.1 kHz stereo sound...\n", generated_seconds);
        try {
            write_bench_clip(source, generated_seconds);
        } catch (const std::exception& e) {
            fprintf(stderr, "%s\n", e.what());
            std::filesystem::remove_all(dir);
            return 1;
        }
    }
    const double clip_seconds = duration_seconds(source);
    printf("source: %s, %.1f s\n", source.c_str(), clip_seconds);
    const std::string engine_output = (dir / "engine.3gp").string();
    const std::string direct_output = (dir / "direct.3gp").string();
    int child_status = -1;
    const Measurement engine_run = measure([&] { return run_engine_job(source, engine_output); }, engine_output,
                                           &child_status);
    if (child_status != -1) return child_status;
    const Measurement direct_run = measure(
        [&] {
            try {
                run_direct_pipeline(source, direct_output);
                return 0;
            } catch (const std::exception& e) {
                fprintf(stderr, "%s\n", e.what());
                return 1;
            }
        },
        direct_output, &child_status);
    if (child_status != -1) return child_status;

    print("engine", engine_run, clip_seconds);
    print("direct", direct_run, clip_seconds);
    if (engine_run.ok && direct_run.ok) {
        printf("engine overhead: %+.1f%% wall, %+.1f%% user CPU\n",
               100.0 * (engine_run.wall_seconds - direct_run.wall_seconds) / direct_run.wall_seconds,
               100.0 * (engine_run.user_seconds - direct_run.user_seconds) / direct_run.user_seconds);
    }
    std::filesystem::remove_all(dir);
    return engine_run.ok && direct_run.ok ? 0 : 1;
}
