// Stream copy between containers, and where a copying run stops.
#include <gtest/gtest.h>

#include <filesystem>

#include "temp_dir.h"
#include "transcode_fixtures.h"

namespace {

// One picture at the fixtures' 25 fps is 0.04 s. The video bounds below are whole numbers of
// frames around the expected length.
constexpr double FRAME = 1.0 / 25;
// One compressed audio frame of the fixtures (1152 samples at 22050 Hz); containers round the
// last audio packet's end differently.
constexpr double AUDIO_FRAME = 1152.0 / 22050;

// source_container and source_extension go to two_second_clip, which names the fixture
// "two_seconds." plus the extension. The output is copy.<output_extension>, and no -f option is
// given, so that extension is the only thing choosing the output.
struct CopyCase {
    const char* source_container;
    const char* source_extension;
    const char* output_extension;
};

class ContainerCopy : public testing::TestWithParam<CopyCase> {};

// Every packet from the first key frame on arrives, and the streams last as long as before.
TEST_P(ContainerCopy, KeepsEveryPacketAndTheDuration) {
    TempDir dir;
    const CopyCase& c = GetParam();
    const std::string source = two_second_clip(c.source_container, c.source_extension);
    const std::string output = dir.file(std::string("copy.") + c.output_extension);
    const ProcessResult result = run_overwriting({"-i", source, "-vcodec", "copy", "-acodec", "copy", output});
    // ASSERT ends the test on a failed run, so nothing is read back from an output that may be
    // missing.
    ASSERT_EQ(result.status, 0) << result.err;

    const MediaSummary in = read_back(source);
    const MediaSummary out = read_back(output);
    ASSERT_TRUE(out.opened) << out.error;
    // Streams are looked up by kind, not by index, so the checks do not depend on the order of the
    // streams in either file.
    for (const char* kind : {"video", "audio"}) {
        const StreamSummary* from = stream_of_kind(in, kind);
        const StreamSummary* to = stream_of_kind(out, kind);
        ASSERT_TRUE(from && to) << kind;
        EXPECT_EQ(to->codec, from->codec) << kind;
        EXPECT_EQ(to->packets, from->packets) << kind;
        EXPECT_TRUE(to->first_packet_key) << kind;
        EXPECT_EQ(to->decode_errors, 0) << kind;
        // Video is allowed 0.04 + 0.001 = 0.041 s and audio about 0.0522 + 0.001 = 0.0532 s. kind
        // is a const char*, so it is turned into std::string before ==, which would otherwise
        // compare pointers.
        EXPECT_NEAR(to->duration, from->duration, (kind == std::string("video") ? FRAME : AUDIO_FRAME) + 0.001) << kind;
    }
}

// Test names come from the extensions, such as "mpg_to_mkv" for the mpeg row. Each source/output
// pair appears once, so the names stay unique.
INSTANTIATE_TEST_SUITE_P(Containers, ContainerCopy,
                         testing::Values(CopyCase{"mp4", "mp4", "mkv"}, CopyCase{"avi", "avi", "mkv"},
                                         CopyCase{"mov", "mov", "mkv"}, CopyCase{"mpeg", "mpg", "mkv"},
                                         CopyCase{"asf", "asf", "mkv"}, CopyCase{"avi", "avi", "mov"},
                                         CopyCase{"asf", "asf", "avi"}, CopyCase{"mp4", "mp4", "avi"}),
                         [](const testing::TestParamInfo<CopyCase>& info) {
                             return std::string(info.param.source_extension) + "_to_" + info.param.output_extension;
                         });

struct StopCase {
    const char* name;
    std::vector<std::string> options;  // between the input and the output
    // Both bounds are inclusive.
    double min_duration, max_duration;   // of the output's video
};

class CopyStopPoint : public testing::TestWithParam<StopCase> {};

// The row's options go after the copy options and just before the output path, so they act as
// options of that output file.
TEST_P(CopyStopPoint, EndsTheRunThere) {
    TempDir dir;
    const StopCase& c = GetParam();
    std::vector<std::string> args{"-i", two_second_clip("avi", "avi"), "-vcodec", "copy", "-acodec", "copy"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    args.push_back(dir.file("out.mkv"));
    const ProcessResult result = run_overwriting(args);
    ASSERT_EQ(result.status, 0) << result.err;
    const MediaSummary out = read_back(dir.file("out.mkv"));
    ASSERT_TRUE(out.opened) << out.error;
    const StreamSummary* video = stream_of_kind(out, "video");
    ASSERT_TRUE(video);
    EXPECT_GE(video->duration, c.min_duration);
    EXPECT_LE(video->duration, c.max_duration);
}

// whole allows 1.96–2.04 s. duration allows 0.96–1.12 s, because the run may stop up to three
// frames past one second. frames sets both bounds to 10 × 0.04 = 0.4 s, so the video must last
// exactly ten frames.
INSTANTIATE_TEST_SUITE_P(Table, CopyStopPoint,
                         testing::Values(StopCase{"whole", {}, 2.0 - FRAME, 2.0 + FRAME},
                                         StopCase{"duration", {"-t", "1"}, 1.0 - FRAME, 1.0 + 3 * FRAME},
                                         StopCase{"frames", {"-vframes", "10"}, 10 * FRAME, 10 * FRAME}),
                         [](const testing::TestParamInfo<StopCase>& info) { return std::string(info.param.name); });

// The first run makes the unlimited copy as a yardstick. With -fs 20000 the limited file is
// expected to pass 20000 bytes yet stay under half the size of the whole file. It must still open
// and hold video packets, so the limit has to end the run with a readable file.
TEST(CopyStopPoint, FileSizeLimitEndsTheRunWithAValidFile) {
    TempDir dir;
    const std::string source = two_second_clip("avi", "avi");
    ASSERT_EQ(run_overwriting({"-i", source, "-vcodec", "copy", "-acodec", "copy", dir.file("whole.mkv")}).status, 0);
    const ProcessResult result =
        run_overwriting({"-i", source, "-vcodec", "copy", "-acodec", "copy", "-fs", "20000", dir.file("limited.mkv")});
    ASSERT_EQ(result.status, 0) << result.err;
    const auto limited = std::filesystem::file_size(dir.file("limited.mkv"));
    EXPECT_GT(limited, 20000u);
    EXPECT_LT(limited, std::filesystem::file_size(dir.file("whole.mkv")) / 2);
    const MediaSummary out = read_back(dir.file("limited.mkv"));
    ASSERT_TRUE(out.opened) << out.error;
    EXPECT_GT(stream_of_kind(out, "video")->packets, 0);
}

// Two inputs, a 2-second video-only clip and a 1-second audio-only clip, are copied into one
// output. Both passes use the same output path, which the "-y" from run_overwriting allows.
// Without -shortest the video keeps its full length, above 1.96 s; with it the video must end
// below 1.5 s, nearer the audio's 1 s.
TEST(CopyStopPoint, ShortestEndsWithTheShorterInput) {
    TempDir dir;
    ClipSpec video;
    video.audio = false;
    video.duration = 2.0;
    ClipSpec audio;
    audio.video = false;
    audio.duration = 1.0;
    const std::string long_video = fixture_clip("two_second_video.avi", video);
    const std::string short_audio = fixture_clip("one_second_audio.avi", audio);
    for (const bool shortest : {false, true}) {
        std::vector<std::string> args{"-i", long_video, "-i", short_audio, "-vcodec", "copy", "-acodec", "copy"};
        if (shortest) args.push_back("-shortest");
        args.push_back(dir.file("out.mkv"));
        const ProcessResult result = run_overwriting(args);
        ASSERT_EQ(result.status, 0) << result.err;
        const MediaSummary out = read_back(dir.file("out.mkv"));
        const StreamSummary* out_video = stream_of_kind(out, "video");
        ASSERT_TRUE(out_video);
        if (shortest) {
            EXPECT_LT(out_video->duration, 1.5) << "with -shortest";
        } else {
            EXPECT_GT(out_video->duration, 2.0 - FRAME) << "without -shortest";
        }
    }
}

// "-ss" after the last input applies to the output: the copy starts at the first key frame at
// or after it, at time 0.
TEST(CopyStartOffset, StartsAtTheNextKeyFrame) {
    // first_key_frame_at reads the source itself, taking stream 0 of the AVI clip as the video.
    // The output must hold exactly the packets from the first key packet at or after 1.0 s. For
    // example, a key packet at 1.2 s gives an expected first_pts of 1.2 − 1.0 = 0.2 s, within one
    // frame.
    TempDir dir;
    const std::string source = two_second_clip("avi", "avi");
    const ProcessResult result =
        run_overwriting({"-i", source, "-ss", "1", "-vcodec", "copy", "-acodec", "copy", dir.file("out.mkv")});
    ASSERT_EQ(result.status, 0) << result.err;
    const MediaSummary source_summary = read_back(source);
    const StreamSummary* in = stream_of_kind(source_summary, "video");
    const MediaSummary out = read_back(dir.file("out.mkv"));
    const StreamSummary* video = stream_of_kind(out, "video");
    ASSERT_TRUE(in && video);
    const KeyFrameStart start = first_key_frame_at(source, 0, 1.0);
    // Guards that the source has a key packet at or after 1 s at all; without one, start.seconds
    // stays 0 and the count stays 0.
    ASSERT_GT(start.packets_from_it, 0);
    EXPECT_EQ(video->packets, start.packets_from_it);
    EXPECT_LT(video->packets, in->packets);
    EXPECT_TRUE(video->first_packet_key);
    EXPECT_NEAR(video->first_pts, start.seconds - 1.0, FRAME);
}

// A timestamp jump beyond the threshold is taken out of the input's offset; "-copyts" and a
// larger threshold keep it.
TEST(TimestampDiscontinuity, IsClosedUnlessTimestampsAreKept) {
    // The source is the Matroska clip rewritten so that packets from 1 s on are stamped 20 s
    // later. With no option the jump is expected to be closed, giving about 2 s (1.96–2.08).
    // -copyts keeps the jump, and so does a -dts_delta_threshold of 30, which is larger than the
    // 20-second jump; both give 21–23 s, near 2 + 20. Every row must still copy all 50 packets,
    // which is 2 s at 25 fps.
    TempDir dir;
    const std::string jumped = dir.file("jumped.mkv");
    write_with_jump(two_second_clip("matroska", "mkv"), jumped, 1.0, 20.0);
    struct Row {
        std::vector<std::string> options;
        double min_duration, max_duration;
    };
    const Row rows[] = {{{}, 2.0 - FRAME, 2.0 + 2 * FRAME},
                        {{"-copyts"}, 21.0, 23.0},
                        {{"-dts_delta_threshold", "30"}, 21.0, 23.0}};
    for (const Row& row : rows) {
        std::vector<std::string> args{"-i", jumped};
        // The row's options go in front of "-i", so they come before the input, unlike the options
        // appended after it.
        args.insert(args.begin(), row.options.begin(), row.options.end());
        for (const char* a : {"-vcodec", "copy", "-an"}) args.push_back(a);
        args.push_back(dir.file("out.mkv"));
        const ProcessResult result = run_overwriting(args);
        ASSERT_EQ(result.status, 0) << result.err;
        const MediaSummary out = read_back(dir.file("out.mkv"));
        const StreamSummary* video = stream_of_kind(out, "video");
        ASSERT_TRUE(video);
        EXPECT_EQ(video->packets, 50) << testing::PrintToString(row.options);
        EXPECT_GE(video->duration, row.min_duration) << testing::PrintToString(row.options);
        EXPECT_LE(video->duration, row.max_duration) << testing::PrintToString(row.options);
    }
}

// The source has video, audio and subtitle streams. -sn must leave the output with two streams,
// and their packet counts must match the source's exactly.
TEST(StreamSelection, PacketsOfAnInputStreamNoOutputTakesAreDropped) {
    TempDir dir;
    ClipSpec with_subtitles;
    with_subtitles.container = "matroska";
    with_subtitles.subtitle = true;
    with_subtitles.duration = 2.0;
    const std::string source = fixture_clip("subtitles_2s.mkv", with_subtitles);
    const ProcessResult result =
        run_overwriting({"-i", source, "-sn", "-vcodec", "copy", "-acodec", "copy", dir.file("out.mkv")});
    ASSERT_EQ(result.status, 0) << result.err;
    const MediaSummary in = read_back(source);
    const MediaSummary out = read_back(dir.file("out.mkv"));
    ASSERT_EQ(out.streams.size(), 2u);
    EXPECT_EQ(stream_of_kind(out, "video")->packets, stream_of_kind(in, "video")->packets);
    EXPECT_EQ(stream_of_kind(out, "audio")->packets, stream_of_kind(in, "audio")->packets);
}

TEST(StreamSelection, CopiesAndEncodesSubtitles) {
    TempDir dir;
    ClipSpec with_subtitles;
    with_subtitles.container = "matroska";
    with_subtitles.subtitle = true;
    const std::string source = fixture_clip("subtitles.mkv", with_subtitles);
    const MediaSummary source_summary = read_back(source);
    const StreamSummary* in = stream_of_kind(source_summary, "subtitle");
    ASSERT_TRUE(in);
    // The source's subtitle stream is read once. Each pass then copies it or re-encodes it as
    // SubRip or ASS into the same output path, and the packet count and the first time, within 1
    // ms, must match the source.
    for (const char* codec : {"copy", "subrip", "ass"}) {
        const ProcessResult result = run_overwriting(
            {"-i", source, "-vcodec", "copy", "-acodec", "copy", "-scodec", codec, dir.file("out.mkv")});
        ASSERT_EQ(result.status, 0) << codec << "\n" << result.err;
        const MediaSummary out_summary = read_back(dir.file("out.mkv"));
        const StreamSummary* out = stream_of_kind(out_summary, "subtitle");
        ASSERT_TRUE(out) << codec;
        EXPECT_EQ(out->packets, in->packets) << codec;
        EXPECT_EQ(out->decode_errors, 0) << codec;
        EXPECT_NEAR(out->first_pts, in->first_pts, 0.001) << codec;
    }
}

// The chain of "-vbsf" runs on every packet: this one turns length-prefixed H.264 into start codes.
TEST(BitstreamFilters, RunOnTheCopiedPackets) {
    // starts_with_code needs more than four bytes, so a payload holding only the bare code counts
    // as false. The source check right below confirms the first video packet does not already
    // begin with 0 0 0 1, so a later pass shows the filter's work.
    TempDir dir;
    const std::string source = two_second_clip("mp4", "mp4");
    const std::vector<unsigned char> start_code{0, 0, 0, 1};
    auto starts_with_code = [&](const std::vector<unsigned char>& payload) {
        return payload.size() > 4 && std::equal(start_code.begin(), start_code.end(), payload.begin());
    };
    ASSERT_FALSE(starts_with_code(first_packet_payload(source, 0)));
    const ProcessResult result = run_overwriting(
        {"-i", source, "-vcodec", "copy", "-vbsf", "h264_mp4toannexb", "-an", dir.file("out.avi")});
    ASSERT_EQ(result.status, 0) << result.err;
    // The output is AVI with audio off, so stream 0 is the video. All 50 packets of the 2-second
    // clip must come through the filter.
    EXPECT_TRUE(starts_with_code(first_packet_payload(dir.file("out.avi"), 0)));
    const MediaSummary out = read_back(dir.file("out.avi"));
    ASSERT_TRUE(stream_of_kind(out, "video"));
    EXPECT_EQ(stream_of_kind(out, "video")->packets, 50);
}

}  // namespace
