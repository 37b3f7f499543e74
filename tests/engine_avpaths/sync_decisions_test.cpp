// The frame-rate and audio sync decisions, as pure functions over the numbers they follow.
#include <gtest/gtest.h>

#include "audio_output.h"
#include "video_output.h"

namespace {

constexpr int64_t unlimited = INT32_MAX;

// Feeds pictures stamped at `times` (seconds) through the decision as the video path does and
// returns how often each one is output.
std::vector<int> outputs_for(const std::vector<double>& times, AVRational tb, int vsync = 1) {
    std::vector<int> counts;
    int64_t position = 0;
    for (double time : times) {
        const VideoSyncDecision d = decide_video_sync(vsync, time, tb, position, unlimited);
        counts.push_back(d.output_count);
        position = d.sync_position + d.output_count;
    }
    return counts;
}

TEST(VideoSync, ThirtyPicturesPerSecondIntoFifteenDropEverySecondAfterTheFirstThree) {
    std::vector<double> times;
    for (int i = 0; i < 30; ++i) times.push_back(i / 30.0);
    const std::vector<int> counts = outputs_for(times, AVRational{1, 15});
    EXPECT_EQ((std::vector<int>{1, 1, 1}), std::vector<int>(counts.begin(), counts.begin() + 3));
    for (int i = 3; i < 30; ++i) EXPECT_EQ(i % 2 == 0 ? 1 : 0, counts[i]) << "picture " << i;
}

TEST(VideoSync, GapIsFilledByRepeatingTheNextPicture) {
    const std::vector<int> counts = outputs_for({0.0, 0.1, 0.2, 0.8}, AVRational{1, 10});
    EXPECT_EQ((std::vector<int>{1, 1, 1, 5}), counts);
}

TEST(VideoSync, LagBoundsAndRounding) {
    struct Case {
        double ticks;       // sync time in ticks of 1/8 s (exact in binary, so the bounds are met exactly)
        int64_t position;
        int expected;
    };
    const Case cases[] = {
        {11.1, 10, 1},   // lag exactly +1.1
        {8.9, 10, 1},    // lag exactly -1.1
        {8.8, 10, 0},    // just below -1.1: dropped
        {11.2, 10, 1},   // just above 1.1: rounds to 1
        {12.5, 10, 2},   // 2.5 rounds to even
        {13.5, 10, 4},   // 3.5 rounds to even
        {12.6, 10, 3},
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
    EXPECT_EQ((std::vector<int>{1, 1, 1, 1}), outputs_for({0.0, 0.01, 0.5, 3.0}, AVRational{1, 15}, 0));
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
