// The frame-rate and audio sync decisions, as pure functions over the numbers they follow.
#include <gtest/gtest.h>

#include "sound/audio_output.h"
#include "picture/video_output.h"

namespace {

constexpr int64_t unlimited = INT32_MAX;

// Feeds pictures stamped at `times` (seconds) through the decision as the video path does, with
// the last one shown until `end`, and returns the picture each output frame shows.
std::vector<int> shown_pictures(const std::vector<double>& times, double end, AVRational tb) {
    std::vector<int> shown;
    int64_t position = 0;
    auto show_held = [&](double until, int held) {
        const VideoSyncDecision d = decide_video_sync(1, until, tb, position, unlimited);
        shown.insert(shown.end(), static_cast<size_t>(d.output_count), held);
        position = d.sync_position + d.output_count;
    };
    for (size_t i = 0; i < times.size(); ++i) show_held(times[i], i == 0 ? 0 : static_cast<int>(i) - 1);
    if (!times.empty()) show_held(end, static_cast<int>(times.size()) - 1);
    return shown;
}

TEST(VideoSync, EachOutputFrameShowsThePictureOnScreenAtItsInstant) {
    std::vector<double> thirty;
    for (int i = 0; i < 12; ++i) thirty.push_back(i / 30.0);
    EXPECT_EQ((std::vector<int>{0, 2, 4, 6, 8, 10}), shown_pictures(thirty, 0.4, AVRational{1, 15}));
    std::vector<double> twenty_five;
    for (int i = 0; i < 10; ++i) twenty_five.push_back(i / 25.0);
    // Instants 0, 1/15, 2/15 ... take the picture nearest to them.
    EXPECT_EQ((std::vector<int>{0, 2, 4, 5, 7, 9}), shown_pictures(twenty_five, 0.4, AVRational{1, 15}));
}

TEST(VideoSync, GapIsFilledByRepeatingThePictureBeforeIt) {
    EXPECT_EQ((std::vector<int>{0, 1, 2, 2, 2, 2, 2, 2, 3}), shown_pictures({0.0, 0.1, 0.2, 0.8}, 0.9, AVRational{1, 10}));
}

TEST(VideoSync, AnInstantShowsTheNearerPicture) {
    struct Case {
        double ticks;       // the new picture's time in ticks of 1/8 s (exact in binary)
        int64_t position;
        int expected;       // output frames of the held picture
    };
    const Case cases[] = {
        {5.0, 6, 0},    // behind the output: nothing due
        {6.0, 6, 0},    // exactly on the next instant: the new picture takes it
        {6.375, 6, 0},  // less than half a frame after it: the new picture is nearer
        {6.5, 6, 1},    // half a frame after it: the held picture, on screen at the instant
        {7.0, 6, 1},
        {9.25, 6, 3},
    };
    for (const Case& c : cases) {
        const VideoSyncDecision d = decide_video_sync(1, c.ticks / 8.0, AVRational{1, 8}, c.position, unlimited);
        EXPECT_EQ(c.expected, d.sync_count) << "ticks " << c.ticks;
        EXPECT_EQ(c.position, d.sync_position);
    }
}

TEST(VideoSync, PassThroughFollowsTheSourceTimestamps) {
    const VideoSyncDecision d = decide_video_sync(0, 3.0, AVRational{1, 15}, 7, unlimited);
    EXPECT_EQ(1, d.output_count);
    EXPECT_EQ(45, d.sync_position);
    int64_t position = 0;
    for (double time : {0.0, 0.01, 0.5, 3.0}) {
        const VideoSyncDecision each = decide_video_sync(0, time, AVRational{1, 15}, position, unlimited);
        EXPECT_EQ(1, each.output_count) << time;
        position = each.sync_position + 1;
    }
}

TEST(VideoSync, FrameLimitCutsDuplicates) {
    // Limit 10, frame_count 8: a duplication of 5 outputs only 2 frames.
    const VideoSyncDecision d = decide_video_sync(1, 1.3, AVRational{1, 10}, 8, 10 - 8);
    EXPECT_EQ(5, d.sync_count);
    EXPECT_EQ(2, d.output_count);
    EXPECT_EQ(0, decide_video_sync(1, 1.3, AVRational{1, 10}, 8, 0).output_count);
}

AudioSyncInput mono8000(double lag, int block_size, bool at_start, int async = 1) {
    AudioSyncInput in;
    in.lag = lag;
    in.block_size = block_size;
    in.source_rate = 8000;
    in.source_channels = 1;
    in.target_rate = 8000;
    in.at_start = at_start;
    in.async = async;
    in.adrift_threshold = 0.1;
    return in;
}

TEST(AudioSync, Decisions) {
    struct Case {
        const char* name;
        AudioSyncInput in;
        AudioSyncKind kind;
        int bytes;
        int compensation;
        bool at_start_after;
    };
    const Case cases[] = {
        {"half a second late at the start", mono8000(4000, 2000, true), AudioSyncKind::silence, 8000, 0, false},
        {"whole block ahead", mono8000(-1000, 600, true), AudioSyncKind::discard, 600, 0, true},
        {"part of the block ahead", mono8000(-100, 600, true), AudioSyncKind::discard, 200, 0, false},
        {"small drift, no resampling", mono8000(400, 2000, false), AudioSyncKind::none, 0, 0, false},
        {"small drift, compensated", mono8000(400, 2000, false, 100), AudioSyncKind::compensate, 0, 100, false},
        {"negative drift, compensated", mono8000(-60, 2000, false, 100), AudioSyncKind::compensate, 0, -60, false},
        {"within 50 samples", mono8000(50, 2000, true), AudioSyncKind::none, 0, 0, true},
        {"beyond the threshold after the start", mono8000(900, 2000, false), AudioSyncKind::silence, 1800, 0, false},
        {"silence cut to the largest block", mono8000(65000, 2000, true), AudioSyncKind::silence,
         MAX_SILENCED_BLOCK - 2000, 0, true},
        {"block larger than the largest", mono8000(100, MAX_SILENCED_BLOCK + 2, true), AudioSyncKind::silence, 0, 0,
         true},
    };
    for (const Case& c : cases) {
        const AudioSyncAction a = decide_audio_sync(c.in);
        EXPECT_EQ(c.kind, a.kind) << c.name;
        EXPECT_EQ(c.bytes, a.bytes) << c.name;
        EXPECT_EQ(c.compensation, a.compensation) << c.name;
        EXPECT_EQ(c.at_start_after, a.at_start) << c.name;
    }
}

TEST(AudioSync, ByteLagIsInSourceSamples) {
    // A stereo 44100 Hz source feeding a 22050 Hz target: 1000 target samples late are 2000
    // source samples of 4 bytes.
    AudioSyncInput in = mono8000(1000, 4000, true);
    in.source_rate = 44100;
    in.source_channels = 2;
    in.target_rate = 22050;
    const AudioSyncAction a = decide_audio_sync(in);
    EXPECT_EQ(AudioSyncKind::silence, a.kind);
    EXPECT_EQ(8000, a.bytes);
}

}  // namespace
