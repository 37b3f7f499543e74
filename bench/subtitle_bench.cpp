// subtitle_bench [seconds]: the cost of burning in text subtitles. A clip of the bench scene
// (default 60 s) with a .srt that shows a two-line cue 1.5 s out of every 2 s goes through the
// desktop program's default 3GP job and its 1280x720 MP4 job, each with and without the subtitles;
// the runs take turns three times and each keeps its best wall and CPU time, so that a busy moment
// of the machine counts less. Prints the times and the cost of the subtitles in per cent.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench_clip.h"
#include "planning/command_builder.h"

extern char** environ;

namespace {

struct Times {
    double wall = 1e30;
    double cpu = 1e30;
    bool ok = true;
};

double seconds_of(const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; }

double now() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) + t.tv_nsec / 1e9;
}

// Runs cvtr with `tokens` (token 0 is replaced by the built program), its output thrown away,
// and keeps the better of `best` and this run.
void run_and_keep_best(std::vector<std::string> tokens, Times& best) {
    tokens[0] = CVTR_PATH;
    std::vector<char*> argv;
    for (std::string& token : tokens) argv.push_back(token.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const double start = now();
    pid_t child = 0;
    const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        best.ok = false;
        return;
    }
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    const double wall = now() - start;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) best.ok = false;
    best.wall = std::min(best.wall, wall);
    best.cpu = std::min(best.cpu, seconds_of(usage.ru_utime) + seconds_of(usage.ru_stime));
}

// "hh:mm:ss,mmm" of a time in milliseconds.
std::string srt_time(int ms) {
    char text[32];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d,%03d", ms / 3600000, ms / 60000 % 60, ms / 1000 % 60, ms % 1000);
    return text;
}

void write_srt(const std::string& path, int seconds) {
    std::ofstream srt(path);
    for (int cue = 0; cue * 2 < seconds; ++cue)
        srt << cue + 1 << "\n" << srt_time(cue * 2000) << " --> " << srt_time(cue * 2000 + 1500) << "\nCue " << cue + 1
            << ": a line of dialogue\nand a second line under it\n\n";
}

std::vector<std::string> tokens_for(const ConversionSettings& settings, SourceRow row, const std::string& srt,
                                    const std::string& output) {
    row.subtitles.file = srt;
    std::vector<ConversionJob> jobs = plan_jobs(settings, {row});
    std::vector<std::string> tokens = jobs.at(0).tokens;
    tokens.back() = output;
    return tokens;
}

}  // namespace

int main(int argc, char** argv) {
    setvbuf(stdout, nullptr, _IOLBF, 0);  // each job's line as soon as it is measured
    const int seconds = argc > 1 ? std::max(2, std::atoi(argv[1])) : 60;
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "subtitle_bench";
    std::filesystem::create_directories(folder);
    const std::string clip = (folder / "clip.avi").string();
    const std::string srt = (folder / "clip.srt").string();
    std::printf("making a %d s 640x480 clip and its subtitles...\n", seconds);
    write_bench_clip(clip, seconds);
    write_srt(srt, seconds);
    SourceRow row;
    std::string error;
    if (!read_source_row(clip, row, &error)) {
        std::fprintf(stderr, "cannot read the clip: %s\n", error.c_str());
        return 1;
    }
    ConversionSettings three_gp;
    three_gp.output_folder = folder.string();
    ConversionSettings mp4 = three_gp;
    apply_file_format(mp4, FILE_FORMAT_MP4);
    apply_picture_size(mp4, picture_size_choices(FILE_FORMAT_MP4).index_of("1280 x 720"));

    std::printf("%-5s %12s %12s %12s %12s %9s %9s\n", "job", "wall plain", "wall subs", "cpu plain", "cpu subs",
                "wall +%", "cpu +%");
    for (const auto& [name, settings] : {std::pair{"3gp", three_gp}, std::pair{"mp4", mp4}}) {
        const std::string output = (folder / (std::string("out.") + name)).string();
        std::vector<std::string> burned = tokens_for(settings, row, srt, output);
        SourceRow plain_row = row;
        std::vector<std::string> plain = plan_jobs(settings, {plain_row}).at(0).tokens;
        plain.back() = output;
        Times without, with;
        for (int turn = 0; turn < 3; ++turn) {
            run_and_keep_best(plain, without);
            run_and_keep_best(burned, with);
        }
        if (!without.ok || !with.ok) {
            std::fprintf(stderr, "%s: a conversion failed\n", name);
            return 1;
        }
        std::printf("%-5s %11.2fs %11.2fs %11.2fs %11.2fs %8.1f%% %8.1f%%\n", name, without.wall, with.wall,
                    without.cpu, with.cpu, 100.0 * (with.wall / without.wall - 1.0),
                    100.0 * (with.cpu / without.cpu - 1.0));
    }
    std::filesystem::remove_all(folder);
    return 0;
}
