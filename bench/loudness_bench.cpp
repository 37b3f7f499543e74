// Loudness evened out, over generated sounds of different loudness and dynamics, into AAC in MP4,
// AAC in 3GP and AMR-NB in 3GP: the decoded output's integrated loudness and true peak against
// the target, and the time against the same job without loudness, in one run and in two passes as
// a size limit makes them (the first measures, the second takes its gain). Prints figures; asserts
// nothing.
//
//   loudness_bench --measure FILE...  the decoded loudness and true peak of files
//   loudness_bench [seconds [runs]]   (default 60 s each source, best of 3 runs; "wall" and "cpu" are
//                                     the levelled job's time against the plain one's, "raised" its
//                                     CPU time against the plain job given the same gain by the
//                                     volume setting: what evening out costs past what the encoder
//                                     spends on louder sound)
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

// A job is one run of the converter, or two passes as a size limit makes them: then the first
// pass measures the sound and the second takes its gain in place of kGivenGain.
using Job = std::vector<std::vector<std::string>>;
constexpr const char* kGivenGain = "{gain}";

std::string gain_said(const std::string& err) {
    const size_t at = err.find("Loudness gain: ");
    return at == std::string::npos ? "0" : err.substr(at + 15, err.find(' ', at + 15) - at - 15);
}

void time_run(const Job& job, Timing& timing) {
    const auto start = std::chrono::steady_clock::now();
    const double cpu_start = children_cpu_seconds();
    std::string gain = "0";
    for (size_t pass = 0; pass < job.size(); ++pass) {
        std::vector<std::string> args = job[pass];
        std::replace(args.begin(), args.end(), std::string(kGivenGain), gain);
        const ProcessResult result = run_cvtr(args);
        // The first pass names a shortfall, as it does for the batch's row.
        timing.err = pass == 0 ? result.err : timing.err + result.err;
        if (result.status != 0) {
            std::fprintf(stderr, "cvtr failed:\n%s\n", result.err.c_str());
            timing.ok = false;
            return;
        }
        if (pass == 0) gain = gain_said(result.err);
    }
    timing.cpu = std::min(timing.cpu, children_cpu_seconds() - cpu_start);
    timing.wall = std::min(timing.wall, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
}

// The plain job with the sound raised by the gain the levelled job chose, through the volume
// setting: an encoder works harder on louder sound, and this is what the encoder alone costs.
Job raised_job(Job plain, const std::string& gain) {
    const long volume = std::lround(256.0 * std::pow(10.0, std::atof(gain.c_str()) / 20.0));
    std::vector<std::string>& last = plain.back();
    last.insert(last.end() - 2, {"-vol", std::to_string(std::max(1L, volume))});
    // Its own output, so that the levelled one stays to be measured.
    std::string& output = last.back();
    output.insert(output.rfind('.'), "-raised");
    return plain;
}

// The jobs run in turn, so that a busy spell on the machine weighs on all alike.
void time_all(const Job& plain, const Job& levelled, int runs, Timing& plain_timing, Timing& levelled_timing,
              Timing& raised_timing) {
    for (int run = 0; run < runs; ++run) {
        time_run(plain, plain_timing);
        time_run(levelled, levelled_timing);
        time_run(raised_job(plain, gain_said(levelled_timing.err)), raised_timing);
    }
}

// The job in one run, or in two passes as with a size limit.
Job job_of(std::vector<std::string> args, const std::string& output, bool levelled, bool two_passes,
           const std::string& statistics) {
    if (!two_passes) {
        if (levelled) args.insert(args.end(), {"-loudness", "-16"});
        args.insert(args.end(), {"-y", output});
        return {args};
    }
    std::vector<std::string> first = args, second = args;
    // The H.264 encoder keeps its own statistics, by default in the working folder.
    const std::string h264_statistics = statistics + ".h264";
    first.insert(first.end(), {"-pass", "1", "-passlogfile", statistics, "-stats", h264_statistics, "-an"});
    second.insert(second.end(), {"-pass", "2", "-passlogfile", statistics, "-stats", h264_statistics});
    if (levelled) {
        first.insert(first.end(), {"-loudness", "-16"});
        second.insert(second.end(), {"-loudness", "-16", "-loudness_gain", kGivenGain});
    }
    const size_t dot = output.rfind('.');
    first.insert(first.end(), {"-y", output.substr(0, dot) + "-first" + output.substr(dot)});
    second.insert(second.end(), {"-y", output});
    return {first, second};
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
    std::printf("%-22s %-22s %9s %7s %7s %7s %7s %7s %7s %7s %7s  %s\n", "source", "output", "source I", "out I",
                "out TP", "plain s", "loud s", "wall", "cpu s", "cpu", "raised", "");
    for (const Source& source : sources) {
        ClipSpec spec = loudness_clip(source.sound, length, source.channels);
        spec.width = 320;
        spec.height = 240;
        const std::string input = (folder / (std::string("source") + std::to_string(&source - sources) + ".mov")).string();
        make_clip(spec, input);
        const std::optional<LoudnessReading> measured = decoded_loudness(input);
        for (const bool two_passes : {false, true}) {
            for (const Target& target : targets) {
                const std::string output = (folder / (std::string("out.") + target.extension)).string();
                std::vector<std::string> args{"-i", input};
                args.insert(args.end(), target.options.begin(), target.options.end());
                const std::string statistics = (folder / "passes").string();
                Timing plain_timing, levelled_timing, raised_timing;
                const Job levelled = job_of(args, output, true, two_passes, statistics);
                time_all(job_of(args, output, false, two_passes, statistics), levelled, runs, plain_timing,
                         levelled_timing, raised_timing);
                const std::optional<LoudnessReading> reading = decoded_loudness(output);
                const std::string output_name = std::string(target.name) + (two_passes ? ", 2 passes" : "");
                if (!reading || !plain_timing.ok || !levelled_timing.ok || !raised_timing.ok) {
                    std::printf("%-22s %-22s failed\n", source.name, output_name.c_str());
                    continue;
                }
                std::printf("%-22s %-22s %9.1f %7.1f %7.1f %7.2f %7.2f %+6.1f%% %7.2f %+6.1f%% %+6.1f%%  %s\n",
                            source.name, output_name.c_str(), measured ? measured->integrated : NAN,
                            reading->integrated, reading->true_peak, plain_timing.wall, levelled_timing.wall,
                            100.0 * (levelled_timing.wall / plain_timing.wall - 1.0), levelled_timing.cpu,
                            100.0 * (levelled_timing.cpu / plain_timing.cpu - 1.0),
                            100.0 * (levelled_timing.cpu / raised_timing.cpu - 1.0),
                            verdict(*reading, levelled_timing.err).c_str());
                std::fflush(stdout);
            }
        }
    }
    std::filesystem::remove_all(folder);
    return 0;
}
