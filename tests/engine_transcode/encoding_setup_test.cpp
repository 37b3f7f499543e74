// Encoder preparation: the two-pass log files and the audio layout conversion.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "temp_dir.h"
#include "transcode_fixtures.h"

namespace {

// Audio is dropped so that only the video encoder takes part in the passes; callers prepend any
// extra options to the vector returned here.
std::vector<std::string> pass_args(const std::string& pass, const std::string& output) {
    return {"-i", two_second_clip("avi", "avi"), "-an", "-vcodec", "mpeg4", "-pass", pass, output};
}

TEST(TwoPassLog, FirstPassWritesTheLogThatTheSecondReads) {
    struct Row {
        std::vector<std::string> extra;
        const char* log_name;
    };
    // Without -passlogfile the log is named ffmpeg2pass-0.log; with "-passlogfile clip" it becomes
    // clip-0.log, the -0 matching output stream 0.
    const Row rows[] = {{{}, "ffmpeg2pass-0.log"}, {{"-passlogfile", "clip"}, "clip-0.log"}};
    for (const Row& row : rows) {
        TempDir dir;
        std::vector<std::string> first = pass_args("1", dir.file("first.mp4"));
        // The extra options are placed at the front, ahead of -i, in both passes.
        first.insert(first.begin(), row.extra.begin(), row.extra.end());
        // The log name is relative, and the test looks for it under dir, so each pass is run with
        // dir.path() passed alongside its arguments.
        const ProcessResult pass1 = run_overwriting(first, dir.path());
        ASSERT_EQ(pass1.status, 0) << pass1.err;
        ASSERT_TRUE(std::filesystem::exists(dir.file(row.log_name))) << row.log_name;
        EXPECT_GT(std::filesystem::file_size(dir.file(row.log_name)), 0u) << row.log_name;

        std::vector<std::string> second = pass_args("2", dir.file("second.mp4"));
        second.insert(second.begin(), row.extra.begin(), row.extra.end());
        const ProcessResult pass2 = run_overwriting(second, dir.path());
        ASSERT_EQ(pass2.status, 0) << pass2.err;
        const MediaSummary out = read_back(dir.file("second.mp4"));
        ASSERT_TRUE(out.opened) << out.error;
        // The second pass must encode the whole two-second clip, here 50 video packets.
        EXPECT_EQ(stream_of_kind(out, "video")->packets, 50);
    }
}

TEST(TwoPassLog, SecondPassWithoutItsLogEndsWithTheSystemsReason) {
    TempDir dir;
    // No first pass was run in this directory, so the default log is missing.
    const ProcessResult result = run_overwriting(pass_args("2", dir.file("out.mp4")), dir.path());
    EXPECT_EQ(result.status, 1);
    // The error names the log file followed by the system's own text for the failure.
    EXPECT_NE(result.err.find("ffmpeg2pass-0.log: No such file or directory\n"), std::string::npos) << result.err;
}

// The MPEG-4 encoder's rate control aborts the process on both of these if it is ever opened with
// them; the run must instead end with its reason, status 1 and no output file.
TEST(TwoPassLog, SecondPassTheEncoderWouldRefuseEndsWithItsReason) {
    TempDir dir;
    std::vector<std::string> first = pass_args("1", dir.file("first.mp4"));
    // This writes clip-0.log, a complete log for the first row below.
    first.insert(first.begin(), {"-passlogfile", "clip"});
    ASSERT_EQ(run_overwriting(first, dir.path()).status, 0);
    {
        // The damaged log holds a single hand-written entry, which is too short for the second
        // pass over the two-second clip.
        std::ofstream damaged(dir.file("damaged-0.log"));
        damaged << "in:7 out:0 type:1 q:236 itex:900 ptex:0 mv:0 misc:60 fcode:1 bcode:1;\n";
    }
    struct Row {
        const char* log;
        const char* bit_rate;
        const char* reason;
    };
    // Both rows end in the same way: a valid log with far too low a bit rate, and a damaged log at
    // a normal rate. The first reason is checked only as a prefix.
    const Row rows[] = {
        {"clip", "500", "bit rate 500 b/s is below the "},
        {"damaged", "200k", "the first-pass log damaged-0.log is incomplete or was not written by this encoder\n"},
    };
    for (const Row& row : rows) {
        std::vector<std::string> second = pass_args("2", dir.file("second.mp4"));
        second.insert(second.begin(), {"-passlogfile", row.log, "-b", row.bit_rate});
        const ProcessResult result = run_overwriting(second, dir.path());
        EXPECT_EQ(result.status, 1) << row.log << "\n" << result.err;
        EXPECT_NE(result.err.find(std::string("Error while opening codec for output stream #0.0 - ") + row.reason),
                  std::string::npos)
            << result.err;
        EXPECT_FALSE(std::filesystem::exists(dir.file("second.mp4"))) << row.log;
    }
}

// Past the end of its own log libx264 may read through a null pointer; the run stops first.
TEST(TwoPassLog, H264SecondPassLongerThanItsFirstStopsBeforeTheEncoderRunsOut) {
    TempDir dir;
    const auto pass = [&](const std::string& number, const std::string& output) {
        return std::vector<std::string>{"-i", two_second_clip("avi", "avi"), "-an", "-vcodec", "libx264", "-b", "200k",
                                        "-pass", number, "-passlogfile", "clip", "-stats", "clip-x264.log", output};
    };
    std::vector<std::string> first = pass("1", dir.file("first.mp4"));
    // The first pass stops after 20 frames, so the full second pass has more pictures than its log
    // covers, and the message quotes that 20.
    first.insert(first.begin(), {"-vframes", "20"});
    ASSERT_EQ(run_overwriting(first, dir.path()).status, 0);
    const ProcessResult result = run_overwriting(pass("2", dir.file("second.mp4")), dir.path());
    EXPECT_EQ(result.status, 1) << result.err;
    EXPECT_NE(result.err.find("Video encoding failed - output stream #0.0 has more pictures than the 20 of its first pass\n"),
              std::string::npos)
        << result.err;
    EXPECT_FALSE(std::filesystem::exists(dir.file("second.mp4")));
}

// Describes an audio-only source and the channel count and sample rate that the output is asked
// for.
struct LayoutCase {
    const char* name;
    const char* source_codec;
    int source_channels, source_rate;
    int channels, rate;  // of the output
};

class AudioLayout : public testing::TestWithParam<LayoutCase> {};

// Multichannel sources mixed down (AC-3 by its own decoder, others by the resampler) keep their
// length: a wrong channel count on either side would stretch or squeeze the sound.
TEST_P(AudioLayout, ConvertsChannelsAndRateWithoutChangingTheLength) {
    TempDir dir;
    const LayoutCase& c = GetParam();
    ClipSpec spec;
    // The source has audio only, so the output duration comes from the audio track alone.
    spec.container = "matroska";
    spec.video = false;
    spec.audio_codec = c.source_codec;
    spec.channels = c.source_channels;
    spec.sample_rate = c.source_rate;
    spec.duration = 2.0;
    const std::string source = fixture_clip(std::string("layout_") + c.name + ".mkv", spec);
    const ProcessResult result = run_overwriting({"-i", source, "-acodec", "libfaac", "-ac", std::to_string(c.channels),
                                                  "-ar", std::to_string(c.rate), dir.file("out.mp4")});
    ASSERT_EQ(result.status, 0) << result.err;
    const MediaSummary in = read_back(source);
    const MediaSummary out = read_back(dir.file("out.mp4"));
    ASSERT_TRUE(out.opened) << out.error;
    const StreamSummary* audio = stream_of_kind(out, "audio");
    ASSERT_TRUE(audio);
    EXPECT_EQ(audio->channels, c.channels);
    EXPECT_EQ(audio->sample_rate, c.rate);
    EXPECT_EQ(audio->decode_errors, 0);
    // A channel count misread on one side would change the length by a whole factor; for example,
    // 6-channel samples taken as 2-channel would turn 2 s into about 6 s, well outside the 0.1 s
    // tolerance.
    EXPECT_NEAR(audio->duration, stream_of_kind(in, "audio")->duration, 0.1);
}

// Each case is named by its name field, so a failure shows up as, for example,
// Table/AudioLayout.ConvertsChannelsAndRateWithoutChangingTheLength/ac3_same_rate.
INSTANTIATE_TEST_SUITE_P(Table, AudioLayout,
                         testing::Values(LayoutCase{"ac3_same_rate", "ac3", 6, 48000, 2, 48000},
                                         LayoutCase{"ac3_new_rate", "ac3", 6, 48000, 2, 22050},
                                         LayoutCase{"aac_six", "aac", 6, 48000, 2, 48000},
                                         LayoutCase{"mono_up", "mp2", 1, 22050, 2, 44100}),
                         [](const testing::TestParamInfo<LayoutCase>& info) { return std::string(info.param.name); });

}  // namespace
