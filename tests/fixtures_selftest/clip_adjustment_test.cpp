// Settings an encoder or container cannot take are brought to the nearest legal ones, and what
// cannot be made at all is refused without leaving a file behind.
#include "fixtures.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <stdexcept>

namespace {

// One row: the spec handed to fixture_clip, plus the size, frame rate, sample rate and channel
// count the written clip is expected to have instead.
struct Adjustment {
    const char* label;
    ClipSpec asked;
    int width, height;
    AVRational frame_rate;
    int sample_rate, channels;
};

// gtest calls this to print a row, so failure messages show the label instead of raw bytes.
void PrintTo(const Adjustment& adjustment, std::ostream* out) { *out << adjustment.label; }

// Designated initializers must follow ClipSpec's declaration order, and this list does. Every clip
// lasts 0.4 s, and all other fields keep their defaults.
ClipSpec asked(const char* container, const char* video_codec, int width, int height,
               AVRational rate, int sample_rate, int channels) {
    return {.container = container, .width = width, .height = height, .frame_rate = rate,
            .duration = 0.4, .sample_rate = sample_rate, .channels = channels,
            .video_codec = video_codec};
}

// h263 takes 160x120 up to 176x144, and 22050 Hz stereo down to 8000 Hz mono. mpeg4 in AVI turns
// 161x121 into 162x122. For dv, 24 fps gives 720x576 at 25 fps and 30 fps gives 720x480 at
// 30000/1001, both with 48000 Hz stereo. mpeg1video keeps 24000/1001 but turns 26 into 25.
const Adjustment adjustments[] = {
    {"h263_nearest_standard_size", asked("3gp", "h263", 160, 120, {25, 1}, 22050, 2),
     176, 144, {25, 1}, 8000, 1},
    {"h263_small_size", asked("3gp", "h263", 100, 80, {25, 1}, 8000, 1),
     128, 96, {25, 1}, 8000, 1},
    {"rv10_multiples_of_16", asked("rm", "rv10", 100, 70, {25, 1}, 44100, 2),
     96, 64, {25, 1}, 44100, 2},
    {"mpeg1_listed_rate", asked("mpeg", "mpeg1video", 160, 120, {24000, 1001}, 44100, 1),
     160, 120, {24000, 1001}, 44100, 1},
    {"mpeg1_unlisted_rate", asked("mpeg", "mpeg1video", 160, 120, {26, 1}, 44100, 1),
     160, 120, {25, 1}, 44100, 1},
    {"odd_size_made_even", asked("avi", "mpeg4", 161, 121, {25, 1}, 22050, 1),
     162, 122, {25, 1}, 22050, 1},
    {"dv_pal_from_any_size", asked("dv", "", 160, 120, {24, 1}, 22050, 1),
     720, 576, {25, 1}, 48000, 2},
    {"dv_ntsc_from_30", asked("dv", "", 160, 120, {30, 1}, 22050, 1),
     720, 480, {30000, 1001}, 48000, 2},
    {"ac3_nearest_rate", asked("rm", "rv10", 160, 128, {25, 1}, 22050, 1),
     160, 128, {25, 1}, 32000, 1},
};

class ClipAdjustment : public ::testing::TestWithParam<Adjustment> {};

// The file name is the label plus the container as extension, such as "odd_size_made_even.avi".
// Stream 0 must be the video and stream 1 the audio. av_cmp_q compares the rates as exact
// fractions, so 30000/1001 would not match 30.
TEST_P(ClipAdjustment, WritesTheNearestLegalClip) {
    const Adjustment& expected = GetParam();
    const std::string path = fixture_clip(std::string(expected.label) + "." + expected.asked.container,
                                          expected.asked);
    const MediaSummary media = read_back(path);
    ASSERT_TRUE(media.opened) << media.error;
    ASSERT_EQ(media.streams.size(), 2u);
    const StreamSummary& video = media.streams[0];
    const StreamSummary& audio = media.streams[1];
    EXPECT_EQ(video.width, expected.width);
    EXPECT_EQ(video.height, expected.height);
    EXPECT_EQ(av_cmp_q(video.frame_rate, expected.frame_rate), 0)
        << video.frame_rate.num << "/" << video.frame_rate.den;
    EXPECT_GT(video.decoded_frames, 0);
    EXPECT_EQ(audio.sample_rate, expected.sample_rate);
    EXPECT_EQ(audio.channels, expected.channels);
    EXPECT_GT(audio.decoded_frames, 0);
}

INSTANTIATE_TEST_SUITE_P(Settings, ClipAdjustment, ::testing::ValuesIn(adjustments),
                         [](const auto& info) { return std::string(info.param.label); });

// Only the container is set, so the spec still asks for its default video. The single stream read
// back must be audio.
TEST(ClipAdjustment, SoundOnlyContainerDropsThePicture) {
    ClipSpec spec;
    spec.container = "wav";
    const MediaSummary media = read_back(fixture_clip("sound_only.wav", spec));
    ASSERT_EQ(media.streams.size(), 1u);
    EXPECT_EQ(media.streams[0].kind, "audio");
}

// Asks for a subtitle with otherwise default settings, in a file named .avi. The clip must keep
// its two streams and drop only the subtitle.
TEST(ClipAdjustment, ContainerWithoutTextSubtitlesGetsNone) {
    ClipSpec spec;
    spec.subtitle = true;
    const MediaSummary media = read_back(fixture_clip("no_subtitle.avi", spec));
    ASSERT_EQ(media.streams.size(), 2u);
    for (const auto& stream : media.streams) EXPECT_NE(stream.kind, "subtitle");
}

// message_part need only appear somewhere in the exception text.
struct Refusal {
    const char* label;
    ClipSpec spec;
    const char* message_part;
};

void PrintTo(const Refusal& refusal, std::ostream* out) { *out << refusal.label; }

const Refusal refusals[] = {
    {"unknown_container", {.container = "no_such_muxer"}, "no_such_muxer"},
    {"unknown_video_encoder", {.video_codec = "no_such_encoder"}, "no_such_encoder"},
    {"unknown_audio_encoder", {.audio_codec = "no_such_encoder"}, "no_such_encoder"},
    {"no_streams", {.video = false, .audio = false}, "stream"},
    {"encoder_the_muxer_refuses", {.container = "mp3", .video = false, .audio_codec = "aac"},
     "header"},
};

class ClipRefusal : public ::testing::TestWithParam<Refusal> {};

// The target has no extension and lives in fixture_folder(). When make_clip does not throw, FAIL()
// returns from the test body, so the file check runs only after a runtime_error. An exception of
// any other type leaves the test, and gtest reports it.
TEST_P(ClipRefusal, ThrowsAndLeavesNoFile) {
    const Refusal& refusal = GetParam();
    const std::string path = fixture_folder() + "/" + refusal.label;
    try {
        make_clip(refusal.spec, path);
        FAIL() << "no exception";
    } catch (const std::runtime_error& failure) {
        EXPECT_NE(std::string(failure.what()).find(refusal.message_part), std::string::npos)
            << failure.what();
    }
    EXPECT_FALSE(std::filesystem::exists(path));
}

INSTANTIATE_TEST_SUITE_P(Errors, ClipRefusal, ::testing::ValuesIn(refusals),
                         [](const auto& info) { return std::string(info.param.label); });

}  // namespace
