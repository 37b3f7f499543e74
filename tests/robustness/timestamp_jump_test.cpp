// Damaged timestamps: a source whose clock jumps by days, back, at its start or at its very end.
// The converter takes such a jump for a break in the input: the pictures and sound on both sides
// of it follow on, the break is named once, and the output holds no hours of copied pictures or
// silence. A duration limit holds even where one packet would have asked for days of output.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#include "job_runner.h"
#include "temp_dir.h"
#include "timed_media.h"

namespace {

// A damaged FLV seen in the wild: one picture, then tags stamped 392,692 s later.
constexpr double days_later = 392692.0;

std::vector<double> after(double jump, double from, double to) { return picture_times(jump + from, jump + to, 25); }

TimedClip clip_of(const std::string& container, std::vector<double> pictures, std::vector<SoundPiece> sound) {
    TimedClip clip;
    clip.container = container;
    TimedVideo video;
    video.codec = container == "flv" ? "flv" : "mpeg4";
    video.times = std::move(pictures);
    clip.videos = {video};
    TimedAudio audio;
    audio.codec = container == "flv" ? "aac" : "mp2";
    audio.sample_rate = 22050;
    audio.pieces = std::move(sound);
    clip.audios = {audio};
    return clip;
}

using Maker = std::function<void(const std::string& path)>;

Maker flv(std::vector<double> pictures, std::vector<SoundPiece> sound) {
    return [=](const std::string& path) { write_timed_clip(clip_of("flv", pictures, sound), path); };
}

// Muxers refuse timestamps that go back: two transport streams one after the other do it, as a
// recording does across a programme change.
Maker back_by(double seconds) {
    return [=](const std::string& path) {
        const std::string later = path + ".later.ts", earlier = path + ".earlier.ts";
        write_timed_clip(clip_of("mpegts", after(seconds, 0, 1), {{seconds, 1}}), later);
        write_timed_clip(clip_of("mpegts", picture_times(0, 1, 25), {{0, 1}}), earlier);
        write_concatenation({later, earlier}, path);
    };
}

struct JumpCase {
    std::string name;
    Maker make;
    double output_seconds;  // what the output's pictures should cover
};

void PrintTo(const JumpCase& c, std::ostream* os) { *os << c.name; }

const JumpCase jump_cases[] = {
    {"one_picture_then_days_later", flv(joined({0.0}, after(days_later, 0, 1)), {{0, 0.04}, {days_later, 1}}), 1.04},
    // The only picture comes days after the sound: it would have stood from the start for days.
    {"the_only_picture_days_after_the_sound", flv({days_later}, {{0, 0.5}}), 0.55},
    {"forward_by_2031_s_midway", flv(joined(picture_times(0, 1, 25), after(2031, 0, 1)), {{0, 1}, {2031, 1}}), 2},
    {"forward_by_days_midway", flv(joined(picture_times(0, 1, 25), after(days_later, 0, 1)), {{0, 1}, {days_later, 1}}),
     2},
    {"back_by_500_s_midway", back_by(500), 2},
    {"a_last_picture_days_later", flv(joined(picture_times(0, 1, 25), {days_later}), {{0, 1}}), 1.04},
};

size_t occurrences(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

class TimestampJump : public ::testing::TestWithParam<JumpCase> {};

TEST_P(TimestampJump, IsTakenForABreakNamedOnceAndCostsNoTime) {
    const JumpCase& c = GetParam();
    TempDir sources, outputs;
    const std::string path = sources.file(c.name.find("back") == 0 ? "jump.ts" : "jump.flv");
    c.make(path);

    const JobRun run = run_job(job_settings(AUDIO_AAC_LC, ZoomMode::LetterBox, outputs.path()), path);

    ASSERT_EQ(0, run.process.status) << run.process.err;
    EXPECT_EQ(1u, occurrences(run.process.err, "Warning: the timestamps of input #0 jump by ")) << run.process.err;
    const StreamSummary* video = stream_of(run.output, "video");
    const StreamSummary* audio = stream_of(run.output, "audio");
    ASSERT_TRUE(video && audio) << run.output.error;
    const double frame = 1.0 / 15;
    EXPECT_NEAR(c.output_seconds, video->first_pts + video->duration, 2 * frame);
    EXPECT_LT(audio->first_pts + audio->duration, c.output_seconds + 0.5);
    EXPECT_LT(std::filesystem::file_size(run.job.engine_output_path), 200u * 1024);
}

INSTANTIATE_TEST_SUITE_P(Table, TimestampJump, ::testing::ValuesIn(jump_cases),
                         [](const auto& info) { return info.param.name; });

// With the break taken out nothing is left to limit; with a jump of 2031 s within the threshold
// given, the limit alone must end the run, inside the loop that would write the copies.
TEST(TimestampJump, DurationLimitEndsTheRunWhereOnePacketAsksForMinutesOfOutput) {
    TempDir sources, outputs;
    const std::string path = sources.file("jump.flv");
    jump_cases[1].make(path);
    const std::string output = outputs.file("limited.3gp");

    const ProcessResult run = run_cvtr({"-i", path, "-dts_delta_threshold", "100000", "-t", "2", "-s", "176x144",
                                        "-r", "15", "-vcodec", "mpeg4", "-acodec", "aac", "-ar", "22050", output});

    ASSERT_EQ(0, run.status) << run.err;
    const MediaSummary result = read_back(output);
    const StreamSummary* video = stream_of(result, "video");
    ASSERT_NE(nullptr, video) << result.error;
    EXPECT_LE(video->first_pts + video->duration, 2.0 + 0.001);
    EXPECT_LE(video->packets, 30);
}

}  // namespace
