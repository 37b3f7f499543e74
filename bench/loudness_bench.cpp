// Loudness evened out, over generated sounds of different loudness and dynamics, into AAC in MP4,
// AAC in 3GP and AMR-NB in 3GP: the decoded output's integrated loudness and true peak against
// the target, and the time against the same job without loudness. Prints figures; asserts nothing.
//
//   loudness_bench --measure FILE...  the decoded loudness and true peak of files
//   loudness_bench [seconds [runs]]   (default 60 s each source, best of 3 runs; "wall" and "cpu" are
//                                     the levelled job's time against the plain one's)
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "decoded_loudness.h"
#include "fixtures.h"
#include "loudness_sounds.h"
#include "run_process.h"

namespace {

constexpr double kTarget = -16.0;

struct Source {
    const char* name;
    SoundShape sound;
    int channels;
};

struct Target {
    const char* name;
    const char* extension;
    std::vector<std::string> options;
};

double children_cpu_seconds() {
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6 + usage.ru_stime.tv_sec + usage.ru_stime.tv_usec / 1e6;
}

// The best of several runs, in wall time and in the converter's own CPU time: the machine is
// shared, and the CPU time is the steadier figure.
struct Timing {
    double wall = 1e9;
    double cpu = 1e9;
    std::string err;  // the last run's messages
    bool ok = true;
};

void time_run(const std::vector<std::string>& args, Timing& timing) {
    const auto start = std::chrono::steady_clock::now();
    const double cpu_start = children_cpu_seconds();
    const ProcessResult result = run_cvtr(args);
    timing.cpu = std::min(timing.cpu, children_cpu_seconds() - cpu_start);
    timing.wall = std::min(timing.wall, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    timing.err = result.err;
    if (result.status != 0) {
        std::fprintf(stderr, "cvtr failed:\n%s\n", result.err.c_str());
        timing.ok = false;
    }
}

// The two jobs run in turn, so that a busy spell on the machine weighs on both alike.
void time_both(const std::vector<std::string>& plain, const std::vector<std::string>& levelled, int runs,
               Timing& plain_timing, Timing& levelled_timing) {
    for (int run = 0; run < runs; ++run) {
        time_run(plain, plain_timing);
        time_run(levelled, levelled_timing);
    }
}

// Whether the decoded output met the targets; where it did not, whether the run said so ("... 3 dB
// short of the target"): a source that cannot reach the target without pumping must be named.
std::string verdict(const LoudnessReading& reading, const std::string& err) {
    const bool reached = std::abs(reading.integrated - kTarget) <= 1.0;
    const bool held = reading.true_peak <= -1.0;
    std::string text = reached ? "reached" : "";
    if (!reached) {
        const size_t named = err.find(" dB short of the target");
        const size_t from = named == std::string::npos ? named : err.rfind(", ", named);
        text = from == std::string::npos ? "MISSED, not named"
                                         : "cannot reach: " + err.substr(from + 2, named - from - 2) + " dB short, named";
    }
    return held ? text : text + "; TRUE PEAK OVER";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 2 && std::string(argv[1]) == "--measure") {
        for (int i = 2; i < argc; ++i) {
            const std::optional<LoudnessReading> reading = decoded_loudness(argv[i]);
            std::printf("%s: %.2f LUFS, %.2f dBTP\n", argv[i], reading ? reading->integrated : NAN,
                        reading ? reading->true_peak : NAN);
        }
        return 0;
    }
    const double length = argc > 1 ? std::atof(argv[1]) : 60.0;
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "loudness_bench";
    std::filesystem::create_directories(folder);
    const Source sources[] = {
        {"quiet speech", speech_sound(0.154), 2},
        {"loud speech", speech_sound(1.0), 2},
        {"music 0 dBFS peaks", music_sound(), 2},
        {"film whispers+bursts", film_sound(), 2},
        {"5.1 mix", surround_sound(), 6},
    };
    const Target targets[] = {
        {"AAC in MP4", "mp4",
         {"-acodec", "aac", "-ar", "44100", "-ab", "128k", "-ac", "2", "-vcodec", "libx264", "-b", "500k", "-s", "320x240"}},
        {"AAC in 3GP", "3gp",
         {"-acodec", "libfaac", "-profile", "aac_low", "-ar", "22050", "-ab", "48k", "-ac", "2", "-vcodec", "mpeg4",
          "-r", "15", "-b", "200k", "-s", "176x144"}},
        {"AMR-NB in 3GP", "3gp",
         {"-acodec", "amr_nb", "-ar", "8000", "-ab", "12.200k", "-ac", "1", "-vcodec", "mpeg4", "-r", "15", "-b",
          "200k", "-s", "176x144"}},
    };
    std::printf("target %.0f LUFS, true peak <= -1.0 dBTP; sources of %.0f s, 320x240 picture\n", kTarget, length);
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
    std::printf("%-22s %-14s %9s %7s %7s %7s %7s %7s %7s %7s  %s\n", "source", "output", "source I", "out I",
                "out TP", "plain s", "loud s", "wall", "cpu s", "cpu", "");
    for (const Source& source : sources) {
        ClipSpec spec = loudness_clip(source.sound, length, source.channels);
        spec.width = 320;
        spec.height = 240;
        const std::string input = (folder / (std::string("source") + std::to_string(&source - sources) + ".mov")).string();
        make_clip(spec, input);
        const std::optional<LoudnessReading> measured = decoded_loudness(input);
        for (const Target& target : targets) {
            const std::string output = (folder / (std::string("out.") + target.extension)).string();
            std::vector<std::string> plain{"-i", input};
            plain.insert(plain.end(), target.options.begin(), target.options.end());
            std::vector<std::string> levelled = plain;
            levelled.insert(levelled.end(), {"-loudness", "-16"});
            plain.insert(plain.end(), {"-y", output});
            levelled.insert(levelled.end(), {"-y", output});
            Timing plain_timing, levelled_timing;
            time_both(plain, levelled, runs, plain_timing, levelled_timing);
            const std::optional<LoudnessReading> reading = decoded_loudness(output);
            if (!reading || !plain_timing.ok || !levelled_timing.ok) {
                std::printf("%-22s %-14s failed\n", source.name, target.name);
                continue;
            }
            std::printf("%-22s %-14s %9.1f %7.1f %7.1f %7.2f %7.2f %+6.1f%% %7.2f %+6.1f%%  %s\n", source.name,
                        target.name, measured ? measured->integrated : NAN, reading->integrated, reading->true_peak,
                        plain_timing.wall, levelled_timing.wall, 100.0 * (levelled_timing.wall / plain_timing.wall - 1.0),
                        levelled_timing.cpu, 100.0 * (levelled_timing.cpu / plain_timing.cpu - 1.0),
                        verdict(*reading, levelled_timing.err).c_str());
            std::fflush(stdout);
        }
    }
    std::filesystem::remove_all(folder);
    return 0;
}
