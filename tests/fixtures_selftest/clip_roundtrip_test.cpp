// Every container kind is written and read back with the asked streams, sizes, rates and times.
#include "fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

namespace {

// One container to round-trip: file is the fixture name, spec is what is asked, and the codec
// fields are what read_back must report. Fields that spec leaves unset keep ClipSpec's defaults,
// and expect_video and expect_audio compare against those as well.
struct RoundTrip {
    const char* label;
    const char* file;
    ClipSpec spec;
    const char* video_codec;        // expected codec read back; null: no video stream
    const char* audio_codec;        // null: no audio stream
    const char* subtitle_codec;     // null: no subtitle stream
    bool keeps_start;               // the container stores the asked start time
};

// Prints the label in gtest failure messages instead of the struct's bytes.
void PrintTo(const RoundTrip& trip, std::ostream* out) { *out << trip.label; }

// Fields in declaration order: container, width, height, frame_rate, duration, start_time,
// video, audio, subtitle, sample_rate, channels, audio_first, video_codec, audio_codec.
const RoundTrip trips[] = {
    {"avi", "a.avi", {.container = "avi"}, "mpeg4", "mp3", nullptr, true},
    {"avi_pcm_stereo_audio_first", "b.avi",
     {.container = "avi", .sample_rate = 44100, .channels = 2, .audio_first = true,
      .audio_codec = "pcm_s16le"},
     "mpeg4", "pcm_s16le", nullptr, true},
    {"avi_video_only", "c.avi", {.container = "avi", .audio = false}, "mpeg4", nullptr, nullptr,
     true},
    {"mpeg_ps", "a.mpg", {.container = "mpeg", .start_time = 2.0}, "mpeg1video", "mp2", nullptr,
     true},
    {"mpeg_ps_mpeg2_ntsc_rate", "b.mpg",
     {.container = "mpeg", .frame_rate = {30000, 1001}, .start_time = 1.0,
      .video_codec = "mpeg2video"},
     "mpeg2video", "mp2", nullptr, true},
    {"mpegts", "a.ts", {.container = "mpegts", .start_time = 2.0, .sample_rate = 48000},
     "mpeg2video", "mp2", nullptr, true},
    {"asf_stereo_late_start", "a.asf", {.container = "asf", .start_time = 3.0, .channels = 2},
     "wmv2", "wmav2", nullptr, true},
    {"mov_audio_first", "a.mov", {.container = "mov", .start_time = 1.0, .audio_first = true},
     "mpeg4", "aac", nullptr, true},
    {"mp4_subtitle", "a.mp4",
     {.container = "mp4", .subtitle = true, .sample_rate = 44100, .channels = 2},
     "h264", "aac", "mov_text", true},
    {"3gp_qcif", "a.3gp",
     {.container = "3gp", .width = 176, .height = 144, .frame_rate = {15, 1}, .sample_rate = 8000},
     "h263", "amr_nb", nullptr, true},
    {"3gp_aac", "b.3gp",
     {.container = "3gp", .width = 128, .height = 96, .audio_first = true, .audio_codec = "aac"},
     "h263", "aac", nullptr, true},
    {"dv_pal", "a.dv",
     {.container = "dv", .width = 720, .height = 576, .sample_rate = 48000, .channels = 2},
     "dvvideo", "pcm_s16le", nullptr, false},
    {"dv_ntsc", "b.dv",
     {.container = "dv", .width = 720, .height = 480, .frame_rate = {30000, 1001},
      .sample_rate = 48000, .channels = 2},
     "dvvideo", "pcm_s16le", nullptr, false},
    {"rm", "a.rm", {.container = "rm", .height = 128, .sample_rate = 44100}, "rv10", "ac3",
     nullptr, true},
    {"rm_real_144", "b.rm",
     {.container = "rm", .height = 128, .sample_rate = 8000, .audio_codec = "real_144"},
     "rv10", "ra_144", nullptr, true},
    {"matroska_everything", "a.mkv",
     {.container = "matroska", .frame_rate = {30000, 1001}, .duration = 1.5, .start_time = 2.0,
      .subtitle = true, .audio_first = true},
     "h264", "vorbis", "subrip", true},
    {"webm_subtitle", "a.webm", {.container = "webm", .subtitle = true, .sample_rate = 48000},
     "vp8", "opus", "webvtt", true},
    {"flv", "a.flv", {.container = "flv", .start_time = 1.0}, "flv1", "mp3", nullptr, true},
    {"ogg", "a.ogg", {.container = "ogg", .channels = 2}, "theora", "vorbis", nullptr, true},
    {"wav", "a.wav", {.container = "wav", .sample_rate = 44100, .channels = 2}, nullptr,
     "pcm_s16le", nullptr, true},
    {"mp3_audio_only", "a.mp3", {.container = "mp3", .video = false}, nullptr, "mp3", nullptr,
     true},
};

class ClipRoundTrip : public ::testing::TestWithParam<RoundTrip> {};

// frame is one picture's length: 1/25 = 0.04 s at 25 fps, about 0.0334 s at 30000/1001. Duration
// and start may differ by up to one frame plus 1 ms. The decoded picture count must equal duration
// × rate rounded, so the Matroska row gives 1.5 × 29.97 = 44.96 → 45.
void expect_video(const StreamSummary& video, const ClipSpec& spec, const RoundTrip& trip) {
    const double frame = 1.0 / av_q2d(spec.frame_rate);
    EXPECT_EQ(video.codec, trip.video_codec);
    EXPECT_EQ(video.width, spec.width);
    EXPECT_EQ(video.height, spec.height);
    EXPECT_EQ(av_cmp_q(video.frame_rate, spec.frame_rate), 0)
        << video.frame_rate.num << "/" << video.frame_rate.den;
    EXPECT_NEAR(video.duration, spec.duration, frame + 1e-3);
    EXPECT_TRUE(video.first_packet_key);
    // At least two key packets are required, so a clip with a key frame only at its start fails.
    EXPECT_GT(video.key_packets, 1) << "a key frame every 12 pictures";
    EXPECT_EQ(video.decoded_frames, std::lround(spec.duration * av_q2d(spec.frame_rate)));
    // Only rows whose container does not store the asked start skip this check; here those are the
    // two dv rows.
    if (trip.keeps_start) {
        EXPECT_NEAR(video.first_pts, spec.start_time, frame + 1e-3);
    }
}

// Audio gets fixed bounds instead of frame-based ones. Duration may run from 30 ms short to 100 ms
// long, and the start must be within 30 ms when the container keeps it.
void expect_audio(const StreamSummary& audio, const ClipSpec& spec, const RoundTrip& trip) {
    EXPECT_EQ(audio.codec, trip.audio_codec);
    EXPECT_EQ(audio.sample_rate, spec.sample_rate);
    EXPECT_EQ(audio.channels, spec.channels);
    // One codec frame of sound may run on past the end.
    EXPECT_GE(audio.duration, spec.duration - 0.03);
    EXPECT_LE(audio.duration, spec.duration + 0.1);
    if (trip.keeps_start) {
        EXPECT_NEAR(audio.first_pts, spec.start_time, 0.03);
    }
    EXPECT_GT(audio.decoded_frames, 0);
}

TEST_P(ClipRoundTrip, ReadsBackAsAsked) {
    const RoundTrip& trip = GetParam();
    const ClipSpec& spec = trip.spec;
    const MediaSummary media = read_back(fixture_clip(trip.file, spec));
    ASSERT_TRUE(media.opened) << media.error;
    // opened only says that the file could be read; the error text must also be empty.
    EXPECT_EQ(media.error, "");

    // Builds the expected order: audio first when it is asked and present, then video, then audio
    // otherwise, with subtitles last. matroska_everything expects audio, video, subtitle, and wav
    // expects audio alone.
    std::vector<std::string> expected_kinds;
    if (trip.audio_codec && spec.audio_first) expected_kinds.push_back("audio");
    if (trip.video_codec) expected_kinds.push_back("video");
    if (trip.audio_codec && !spec.audio_first) expected_kinds.push_back("audio");
    if (trip.subtitle_codec) expected_kinds.push_back("subtitle");
    std::vector<std::string> kinds;
    for (const auto& stream : media.streams) kinds.push_back(stream.kind);
    // ASSERT stops here on a mismatch, so the loop below runs only over streams of the expected
    // kinds.
    ASSERT_EQ(kinds, expected_kinds);

    // Every stream needs packets and a clean decode. The kind-specific helpers report from their
    // own lines, so SCOPED_TRACE tags their failures with the kind.
    for (const auto& stream : media.streams) {
        SCOPED_TRACE(stream.kind);
        EXPECT_GT(stream.packets, 0);
        EXPECT_EQ(stream.decode_errors, 0);
        if (stream.kind == "video") expect_video(stream, spec, trip);
        if (stream.kind == "audio") expect_audio(stream, spec, trip);
        if (stream.kind == "subtitle") {
            EXPECT_EQ(stream.codec, trip.subtitle_codec);
            EXPECT_EQ(stream.decoded_frames, 2) << "two cues";
        }
    }
}

// Test names are the labels, which are unique and use only letters, digits and underscores, as
// gtest requires.
INSTANTIATE_TEST_SUITE_P(Containers, ClipRoundTrip, ::testing::ValuesIn(trips),
                         [](const auto& info) { return std::string(info.param.label); });

}  // namespace
