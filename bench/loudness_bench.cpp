// Loudness evened out, over generated sounds of different loudness and dynamics, into AAC in MP4,
// AAC in 3GP and AMR-NB in 3GP: the decoded output's integrated loudness and true peak against
// the target, and the time against the same job without loudness. Prints figures; asserts nothing.
//
//   loudness_bench [seconds]   (default 60: each source lasts this long)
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

double seconds_of(const std::vector<std::string>& args, int runs) {
    double best = 1e9;
    for (int run = 0; run < runs; ++run) {
        const auto start = std::chrono::steady_clock::now();
        const ProcessResult result = run_cvtr(args);
        const double taken = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (result.status != 0) {
            std::fprintf(stderr, "cvtr failed:\n%s\n", result.err.c_str());
            return -1;
        }
        best = std::min(best, taken);
    }
    return best;
}

}  // namespace

int main(int argc, char** argv) {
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
    std::printf("%-22s %-14s %9s %9s %9s %8s %8s %7s\n", "source", "output", "source I", "out I", "out TP", "plain s",
                "loud s", "time");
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
            const double plain_seconds = seconds_of(plain, 2);
            const double levelled_seconds = seconds_of(levelled, 2);
            const std::optional<LoudnessReading> reading = decoded_loudness(output);
            if (!reading || plain_seconds <= 0 || levelled_seconds <= 0) {
                std::printf("%-22s %-14s failed\n", source.name, target.name);
                continue;
            }
            std::printf("%-22s %-14s %9.1f %9.1f %9.1f %8.2f %8.2f %+6.1f%%\n", source.name, target.name,
                        measured ? measured->integrated : NAN, reading->integrated, reading->true_peak, plain_seconds,
                        levelled_seconds, 100.0 * (levelled_seconds / plain_seconds - 1.0));
        }
    }
    std::filesystem::remove_all(folder);
    return 0;
}
