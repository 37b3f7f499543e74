// batch_bench: the batch mode's wall time and the batch parent's peak memory on clips like a
// camera's. Prints figures; asserts nothing.
//   - 8 clips of 15 s, 640x480, default settings: quillmere --batch with --jobs 1 and --jobs 2,
//     against the same clips converted by plain cvtr runs, one loop and two loops side by side;
//   - one 60 s clip: the batch (a lone job gets the idle cores) against one plain cvtr run;
//   - the peak memory (VmHWM) of the quillmere process in each batch, its converters aside, and of
//     the wizard at rest.
// Each time is the best of three runs.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "bench_clip.h"
#include "planning/command_builder.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kBatchClips = 8;
constexpr int kBatchClipSeconds = 15;
constexpr int kLongClipSeconds = 60;

// The default job's arguments, as the desktop program builds them for the 640x480 bench clips.
std::vector<std::string> default_job_arguments(const std::string& source, const std::string& output) {
    const ConversionSettings settings;
    return job_tokens(settings, source, fit_picture(settings, 640, 480), output);
}

pid_t start(const std::string& program, const std::vector<std::string>& arguments) {
    // A child that reopens its streams would write out what this process has not yet.
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        std::FILE* quiet = std::freopen("/dev/null", "w", stdout);
        quiet = quiet ? std::freopen("/dev/null", "w", stderr) : nullptr;
        std::vector<char*> argv;
        for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    return pid;
}

long peak_kib(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
    return -1;
}

struct Run {
    double seconds = 0;
    bool ok = true;
    long peak_kib = -1;
};

// Waits for the process, sampling its peak memory (which only grows) while it runs.
Run finish(pid_t pid, Clock::time_point started) {
    Run run;
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
        run.peak_kib = std::max(run.peak_kib, peak_kib(pid));
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    run.seconds = std::chrono::duration<double>(Clock::now() - started).count();
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return run;
}

Run run_batch(const std::vector<std::string>& clips, const fs::path& out, int jobs) {
    fs::remove_all(out);
    std::vector<std::string> arguments = {"quillmere", "--batch", "-o", out.string()};
    if (jobs > 0) arguments.insert(arguments.end(), {"--jobs", std::to_string(jobs)});
    arguments.insert(arguments.end(), clips.begin(), clips.end());
    const Clock::time_point started = Clock::now();
    return finish(start(QUILLMERE_PATH, arguments), started);
}

// Plain cvtr runs over `clips`, in `loops` loops side by side, each loop a process of its own.
Run run_cvtr_loops(const std::vector<std::string>& clips, const fs::path& out, int loops) {
    fs::remove_all(out);
    fs::create_directories(out);
    const Clock::time_point started = Clock::now();
    std::vector<pid_t> loop_pids;
    for (int loop = 0; loop < loops; ++loop) {
        std::fflush(nullptr);
        const pid_t pid = fork();
        if (pid == 0) {
            bool ok = true;
            for (size_t k = loop; k < clips.size(); k += loops) {
                const std::string output = (out / (fs::path(clips[k]).stem().string() + ".3gp")).string();
                int status = 0;
                waitpid(start(CVTR_PATH, default_job_arguments(clips[k], output)), &status, 0);
                ok = ok && WIFEXITED(status) && WEXITSTATUS(status) == 0;
            }
            _exit(ok ? 0 : 1);
        }
        loop_pids.push_back(pid);
    }
    Run run;
    for (const pid_t pid : loop_pids) {
        int status = 0;
        waitpid(pid, &status, 0);
        run.ok = run.ok && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
    run.seconds = std::chrono::duration<double>(Clock::now() - started).count();
    return run;
}

long wizard_at_rest_kib() {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    const pid_t pid = start(QUILLMERE_PATH, {"quillmere"});
    std::this_thread::sleep_for(std::chrono::seconds(3));
    const long kib = peak_kib(pid);
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    return kib;
}

void print(const char* what, const Run& run, double reference = 0) {
    std::printf("%-44s %7.2f s", what, run.seconds);
    if (reference > 0) std::printf("  %5.2f x", run.seconds / reference);
    if (run.peak_kib > 0) std::printf("  parent peak %5.1f MiB", run.peak_kib / 1024.0);
    std::printf("%s\n", run.ok ? "" : "  (FAILED)");
}

}  // namespace

// This machine is shared: each figure is the best of a few runs, and the peak memory the highest.
constexpr int kRepeats = 3;

Run best_of(const std::function<Run()>& measure) {
    Run best = measure();
    for (int k = 1; k < kRepeats; ++k) {
        const Run again = measure();
        const long peak = std::max(best.peak_kib, again.peak_kib);
        if (again.seconds < best.seconds) best = again;
        best.peak_kib = peak;
    }
    return best;
}

int main() {
    setenv("QUILLMERE_CONVERTER", CVTR_PATH, 1);
    const fs::path dir = fs::temp_directory_path() / ("batch_bench." + std::to_string(getpid()));
    fs::create_directories(dir);
    setenv("XDG_STATE_HOME", (dir / "state").c_str(), 1);
    std::vector<std::string> clips;
    std::printf("making %d clips of %d s and one of %d s, 640x480 25 fps, stereo...\n", kBatchClips, kBatchClipSeconds,
                kLongClipSeconds);
    std::fflush(stdout);
    for (int k = 0; k < kBatchClips; ++k) {
        clips.push_back((dir / ("clip" + std::to_string(k) + ".avi")).string());
        write_bench_clip(clips.back(), kBatchClipSeconds);
    }
    const std::string long_clip = (dir / "long.avi").string();
    write_bench_clip(long_clip, kLongClipSeconds);
    std::printf("processors usable: %u\n\n", std::thread::hardware_concurrency());

    const Run one_loop = best_of([&] { return run_cvtr_loops(clips, dir / "out", 1); });
    const Run two_loops = best_of([&] { return run_cvtr_loops(clips, dir / "out", 2); });
    const Run batch_1 = best_of([&] { return run_batch(clips, dir / "out", 1); });
    const Run batch_2 = best_of([&] { return run_batch(clips, dir / "out", 2); });
    std::printf("8 clips of 15 s, default settings\n");
    print("one plain cvtr loop (the batch before)", one_loop);
    print("two plain cvtr loops side by side", two_loops, one_loop.seconds);
    print("quillmere --batch --jobs 1", batch_1, one_loop.seconds);
    print("quillmere --batch --jobs 2", batch_2, one_loop.seconds);
    std::printf("--jobs 2 against --jobs 1: %.2f x; against two loops: %+.1f %%\n\n", batch_2.seconds / batch_1.seconds,
                100.0 * (batch_2.seconds / two_loops.seconds - 1.0));

    const Run lone_before = best_of([&] { return run_cvtr_loops({long_clip}, dir / "out", 1); });
    const Run lone_batch = best_of([&] { return run_batch({long_clip}, dir / "out", 0); });
    std::printf("one clip of 60 s\n");
    print("plain cvtr, one thread (the batch before)", lone_before);
    print("quillmere --batch (idle cores to the job)", lone_batch, lone_before.seconds);

    std::printf("\nwizard at rest (offscreen): peak %.1f MiB\n", wizard_at_rest_kib() / 1024.0);
    fs::remove_all(dir);
    return 0;
}
