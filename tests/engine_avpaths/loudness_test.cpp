// Loudness evened out: a quiet sound and one that reaches full scale both come out at the target,
// their true peak under -1 dBTP, measured on the decoded output with the filter library's meter.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>

#include "decoded_loudness.h"
#include "fixtures.h"
#include "loudness_sounds.h"
#include "run_process.h"
#include "sound/loudest_true_peak.h"
#include "sound/trial_part.h"
#include "temp_dir.h"

namespace {

struct Source {
    std::string name;
    SoundShape sound;
};

// Quiet speech (about -35 LUFS) and music whose peaks reach 0 dBFS, 8 s of each under a small
// picture, in 48 kHz stereo PCM so that the source's level is exact.
std::string source_clip(const Source& source) {
    return fixture_clip(source.name + ".mov", loudness_clip(source.sound, 8.0));
}

struct Target {
    std::string name;
    std::vector<std::string> sound;  // the sound's options
    std::vector<std::string> picture;
};

const Target kMp4{"mp4", {"-acodec", "aac", "-ar", "44100", "-ab", "128k", "-ac", "2"},
                  {"-vcodec", "libx264", "-b", "300k", "-s", "160x120"}};
const Target k3gp{"3gp", {"-acodec", "libfaac", "-profile", "aac_low", "-ar", "22050", "-ab", "48k", "-ac", "2"},
                  {"-vcodec", "mpeg4", "-r", "15", "-b", "100k", "-s", "176x144"}};

std::vector<std::string> arguments(const std::string& source, const Target& target,
                                   const std::vector<std::string>& loudness, const std::string& output) {
    std::vector<std::string> args{"-i", source};
    args.insert(args.end(), target.sound.begin(), target.sound.end());
    args.insert(args.end(), {"-vol", "256"});
    args.insert(args.end(), loudness.begin(), loudness.end());
    args.insert(args.end(), target.picture.begin(), target.picture.end());
    args.insert(args.end(), {"-y", output});
    return args;
}

class LoudnessTarget : public testing::TestWithParam<std::tuple<int, int>> {};

TEST_P(LoudnessTarget, ReachedWithTruePeakUnderCeiling) {
    const Source sources[] = {{"quiet_speech", speech_sound(0.154)}, {"full_scale_music", music_sound()}};
    const Target* targets[] = {&kMp4, &k3gp};
    const Source& source = sources[std::get<0>(GetParam())];
    const Target& target = *targets[std::get<1>(GetParam())];
    TempDir dir;
    const std::string output = dir.file("levelled." + target.name);

    const ProcessResult result = run_cvtr(arguments(source_clip(source), target, {"-loudness", "-16"}, output));

    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_NE(result.err.find("Loudness gain: "), std::string::npos) << result.err;
    const std::optional<LoudnessReading> reading = decoded_loudness(output);
    ASSERT_TRUE(reading);
    EXPECT_NEAR(reading->integrated, -16.0, 1.0) << source.name << " as " << target.name << "\n" << result.err;
    EXPECT_LE(reading->true_peak, -1.0) << source.name << " as " << target.name;
}

INSTANTIATE_TEST_SUITE_P(QuietAndFullScale, LoudnessTarget,
                         testing::Combine(testing::Values(0, 1), testing::Values(0, 1)));

// The speech coder keeps little of a noisy film mix: the sound is measured as it comes out of the
// coder, and where the limiter cannot make up for what the coder dropped, the shortfall the run
// names is the one the decoded file has. Speech, what the coder is made for, reaches the target
// although the coder lifts its peaks anew.
TEST(LoudnessTarget, ThroughTheSpeechCoderReachedOrItsShortfallNamed) {
    const Target amr{"3gp", {"-acodec", "amr_nb", "-ar", "8000", "-ab", "12.200k", "-ac", "1"},
                     {"-vcodec", "mpeg4", "-r", "15", "-b", "100k", "-s", "176x144"}};
    struct Case {
        Source source;
        bool reaches;
    };
    for (const Case& c : {Case{{"film_mix", film_sound()}, false}, Case{{"full_scale_music", music_sound()}, true},
                          Case{{"quiet_speech", speech_sound(0.154)}, true}}) {
        SCOPED_TRACE(c.source.name);
        TempDir dir;
        const std::string output = dir.file("levelled.3gp");

        const ProcessResult result = run_cvtr(arguments(source_clip(c.source), amr, {"-loudness", "-16"}, output));

        ASSERT_EQ(result.status, 0) << result.err;
        const std::optional<LoudnessReading> reading = decoded_loudness(output);
        ASSERT_TRUE(reading);
        double short_by = 0;
        if (const size_t named = result.err.find(" dB short of the target"); named != std::string::npos)
            short_by = std::stod(result.err.substr(result.err.rfind(", ", named) + 2));
        EXPECT_NEAR(reading->integrated, -16.0 - short_by, 1.5) << result.err;
        if (c.reaches) {
            EXPECT_NEAR(reading->integrated, -16.0, 1.0) << result.err;
        }
        EXPECT_LE(reading->true_peak, -1.0);
    }
}

// A gain measured by an earlier pass is taken as it is, and the volume setting still applies on
// top of it: -6 dB of volume with the gain that reaches the target leaves the sound 6 dB under.
TEST(LoudnessGain, GivenGainAndVolumeApplyOnTop) {
    TempDir dir;
    const std::string source = source_clip({"quiet_speech", speech_sound(0.154)});
    const std::string levelled = dir.file("levelled.mp4"), given = dir.file("given.mp4");
    const ProcessResult measured = run_cvtr(arguments(source, kMp4, {"-loudness", "-16"}, levelled));
    ASSERT_EQ(measured.status, 0) << measured.err;
    const size_t at = measured.err.find("Loudness gain: ");
    ASSERT_NE(at, std::string::npos) << measured.err;
    const std::string gain = std::to_string(std::stod(measured.err.substr(at + 15)));

    std::vector<std::string> args = arguments(source, kMp4, {"-loudness", "-16", "-loudness_gain", gain}, given);
    *(std::find(args.begin(), args.end(), "-vol") + 1) = "128";
    const ProcessResult result = run_cvtr(args);

    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err.find("Loudness gain: "), std::string::npos) << "measured again:\n" << result.err;
    const std::optional<LoudnessReading> reading = decoded_loudness(given);
    ASSERT_TRUE(reading);
    EXPECT_NEAR(reading->integrated, -22.0, 1.0);
}

}  // namespace

// A long sound is tried on whole blocks from all over it, a short one whole; a sound with a burst
// every five seconds comes into the part with its bursts as often as into the whole, though the
// blocks' times would divide by five if they were picked at even times.
TEST(TrialPart, LongSoundTriedOnBlocksLikeTheWhole) {
    constexpr int kRate = 100;  // samples a second, so that each sample can hold its own index
    std::vector<int16_t> short_sound(static_cast<size_t>(kWholeTrialSeconds * kRate)), long_sound(100 * kRate);
    std::iota(short_sound.begin(), short_sound.end(), int16_t{0});
    std::iota(long_sound.begin(), long_sound.end(), int16_t{0});
    std::vector<int16_t> bursts(60 * kRate);
    for (size_t at = 0; at < bursts.size(); ++at) bursts[at] = at % (5 * kRate) >= 4 * kRate ? 1000 : 10;

    EXPECT_EQ(trial_part(short_sound, 1, kRate), short_sound);
    const std::vector<int16_t> part = trial_part(long_sound, 1, kRate);
    const auto block = static_cast<size_t>(kTrialBlockSeconds * kRate);
    ASSERT_EQ(part.size(), static_cast<size_t>(kWholeTrialSeconds / kTrialBlockSeconds) * block);
    for (size_t at = 0; at < part.size(); at += block)
        EXPECT_EQ(part[at + block - 1], part[at] + static_cast<int>(block) - 1) << "a block is cut at " << at;
    EXPECT_LT(part.front(), 25 * kRate) << "the blocks start after the sound's first quarter";
    EXPECT_GT(part.back(), 75 * kRate) << "the blocks end before the sound's last quarter";
    const std::vector<int16_t> burst_part = trial_part(bursts, 1, kRate);
    const double loud_share =
        static_cast<double>(std::count(burst_part.begin(), burst_part.end(), int16_t{1000})) / burst_part.size();
    EXPECT_NEAR(loud_share, 0.2, 0.07);
}

// The true peak found over the loudest parts alone is the one the meter finds over the whole sound.
TEST(LoudestTruePeak, SameAsOverTheWholeSound) {
    struct Case {
        const char* name;
        SoundShape sound;
        int rate;
    };
    for (const Case& c : {Case{"speech", speech_sound(0.5), 8000}, Case{"music", music_sound(), 22050},
                          Case{"film", film_sound(), 8000}}) {
        SCOPED_TRACE(c.name);
        constexpr int kChannels = 2;
        std::vector<int16_t> samples;
        for (long long at = 0; at < 12LL * c.rate; ++at)
            for (int channel = 0; channel < kChannels; ++channel)
                samples.push_back(static_cast<int16_t>(std::lround(32767 * 0.9 * c.sound(at, channel, c.rate))));
        LoudnessMeter whole;
        whole.add_s16(samples.data(), static_cast<int>(samples.size() / kChannels), kChannels, c.rate);

        EXPECT_NEAR(loudest_true_peak(samples, kChannels, c.rate), whole.finish().true_peak, 0.05);
    }
}
