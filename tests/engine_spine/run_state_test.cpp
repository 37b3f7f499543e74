// engine_main inside one process: what an input leaves in the record, the run checks, and two
// runs in a row behaving as two fresh ones.
#include <gtest/gtest.h>

#include "cvtr.h"
#include "engine_harness.h"
#include "fixtures.h"
#include "temp_dir.h"

namespace {

// Only the container and audio are set, so picture size and frame rate come from ClipSpec's
// defaults; the tests below rely on that default giving a width of 160.
std::string clip_160x120() {
    ClipSpec spec;
    spec.container = "avi";
    spec.sample_rate = 22050;
    spec.channels = 1;
    return fixture_clip("state_160x120.avi", spec);
}

// Every picture and audio property checked in AnInputSetsThePictureAndAudioDefaults is set here,
// so each expected value there traces back to one field of this spec.
std::string clip_176x144() {
    ClipSpec spec;
    spec.container = "mov";
    spec.width = 176;
    spec.height = 144;
    spec.frame_rate = {15, 1};
    spec.sample_rate = 44100;
    spec.channels = 2;
    return fixture_clip("state_176x144.mov", spec);
}

// With an input but no output the run ends with status 1, yet the global engine state stays
// readable afterwards, so the test inspects what opening the input left in it.
TEST(EngineRunState, AnInputSetsThePictureAndAudioDefaults) {
    EngineHarness harness;
    const EngineRun run = harness.run({"-i", clip_176x144()});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.message, "Must supply at least one output file");
    EXPECT_EQ(engine.input_file_count, 1);
    EXPECT_EQ(engine.s.width, 176);
    EXPECT_EQ(engine.s.height, 144);
    // display aspect = sample aspect x width / height, 0 when the file states no sample aspect
    const MediaSummary summary = read_back(clip_176x144());
    ASSERT_TRUE(summary.opened);
    AVRational sar{0, 1};
    for (const StreamSummary& stream : summary.streams)
        if (stream.kind == "video") sar = stream.sample_aspect;
    // With a sample aspect of 1:1 the expected value is 1 × 176 / 144 ≈ 1.222; with none stated
    // (num 0) it is 0.
    EXPECT_FLOAT_EQ(engine.aspect, sar.num > 0 ? static_cast<float>(av_q2d(sar) * 176 / 144) : 0.0f);
    EXPECT_EQ(engine.pix_fmt, AV_PIX_FMT_YUV420P);
    // The rate is compared cross-multiplied, so any equal fraction passes: 15/1 gives 15 × 1 == 1
    // × 15, and 30/2 would too.
    EXPECT_EQ(engine.r.num * 1, engine.r.den * 15);
    EXPECT_EQ(engine.ar, 44100);
    EXPECT_EQ(engine.ac, 2);
    ASSERT_TRUE(engine.input_files[0]);
    const InputFile& input = *engine.input_files[0];
    // The input gets one decoder slot per stream, and each slot must hold a resolved codec id, not
    // AV_CODEC_ID_NONE.
    EXPECT_EQ(input.decoders.size(), input.ctx->nb_streams);
    for (const auto& decoder : input.decoders) {
        ASSERT_TRUE(decoder);
        EXPECT_NE(decoder->codec_id, AV_CODEC_ID_NONE);
    }
}

// Options after the input still land in the engine state: -ar and -ac replace the 8000/1 values
// over the clip's 22050/1, and -re and -vc stay set because no later input consumes them.
TEST(EngineRunState, OptionsAfterAnInputOverrideWhatItSet) {
    EngineHarness harness;
    const EngineRun run = harness.run({"-i", clip_160x120(), "-ar", "8000", "-ac", "1", "-re", "-vc", "3"});
    EXPECT_EQ(run.message, "Must supply at least one output file");
    EXPECT_EQ(engine.s.width, 160);
    EXPECT_EQ(engine.ar, 8000);
    EXPECT_EQ(engine.ac, 1);
    EXPECT_EQ(engine.re, 1);  // given after the input: not consumed
    EXPECT_EQ(engine.vc, 3);
}

TEST(EngineRunState, InputConsumesItsOneShotOptions) {
    EngineHarness harness;
    // Each of these one-shot options is given before -i, so the input takes them and resets them.
    harness.run({"-re", "-vc", "2", "-ss", "0.2", "-f", "avi", "-i", clip_160x120()});
    EXPECT_EQ(engine.re, 0);
    EXPECT_EQ(engine.vc, 0);
    EXPECT_EQ(engine.ss, 0);
    EXPECT_EQ(engine.input_format, nullptr);
    const InputFile& input = *engine.input_files[0];
    // -re becomes a per-stream flag on the input: 1 for video streams and 0 for every other
    // stream.
    for (unsigned i = 0; i < input.ctx->nb_streams; ++i)
        EXPECT_EQ(input.rate_emu[i], input.ctx->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_VIDEO ? 1 : 0);
}

TEST(EngineRunState, DiscardOptionsMarkTheInputStreams) {
    EngineHarness harness;
    // -vn and -an given before the input make it mark every one of its streams AVDISCARD_ALL, not
    // just a single kind.
    harness.run({"-vn", "-an", "-i", clip_160x120()});
    const AVFormatContext* context = engine.input_files[0]->ctx.get();
    for (unsigned i = 0; i < context->nb_streams; ++i) EXPECT_EQ(context->streams[i]->discard, AVDISCARD_ALL);
}

TEST(EngineRunState, TimestampOffsetFollowsItsoffsetAndCopyts) {
    ClipSpec spec;
    spec.container = "mpegts";
    spec.start_time = 2.0;
    spec.audio = false;
    // The clip starts at 2 s and has video only, so the input's start time is clearly non-zero.
    const std::string clip = fixture_clip("state_start2.ts", spec);

    EngineHarness harness;
    harness.run({"-itsoffset", "1", "-i", clip});
    const int64_t start = engine.input_files[0]->ctx->start_time;
    ASSERT_NE(start, AV_NOPTS_VALUE);
    // Without -copyts the offset is the -itsoffset in microseconds minus the input's start: with a
    // start of about 2000000 this is about -1000000, so the first timestamp lands at 1 s.
    EXPECT_EQ(engine.input_ts_offsets[0], 1000000 - start);
    harness.run({"-copyts", "-itsoffset", "1", "-i", clip});
    // With -copyts the start time is no longer subtracted, so only the 1 s from -itsoffset
    // remains.
    EXPECT_EQ(engine.input_ts_offsets[0], 1000000);
}

TEST(EngineRunState, TheInputTableHoldsTwentyFiles) {
    std::vector<std::string> args;
    // Each pass adds one "-i path" pair, giving MAX_FILES inputs that all name the same clip.
    for (int i = 0; i < MAX_FILES; ++i) args.insert(args.end(), {"-i", clip_160x120()});
    EngineHarness harness;
    EXPECT_EQ(harness.run(args).message, "Must supply at least one output file");
    EXPECT_EQ(engine.input_file_count, MAX_FILES);
    // A 21st input goes past the table and ends the run with the limit named in the message.
    args.insert(args.end(), {"-i", clip_160x120()});
    const EngineRun over = harness.run(args);
    EXPECT_EQ(over.status, 1);
    EXPECT_EQ(over.message, "Too many input files (at most 20)");
}

TEST(EngineRunState, NoOutputFileEndsTheRun) {
    EngineHarness harness;
    // No input and no output at all: the output check alone ends the run.
    const EngineRun no_output = harness.run({"-y"});
    EXPECT_EQ(no_output.status, 1);
    EXPECT_EQ(no_output.message, "Must supply at least one output file");
    // The message is also written, with its newline, to the error stream the run captured.
    EXPECT_NE(no_output.err.find("Must supply at least one output file\n"), std::string::npos);
}

TEST(EngineRunState, SecondRunAfterResetIsUntouchedByTheFirst) {
    EngineHarness harness;
    // The first run sets several options away from their defaults, opens two inputs and adds one
    // map.
    const EngineRun first = harness.run({"-y", "-vsync", "0", "-title", "t", "-i", clip_176x144(), "-i",
                                         clip_160x120(), "-map", "1:0"});
    EXPECT_EQ(first.message, "Must supply at least one output file");
    EXPECT_EQ(engine.input_file_count, 2);
    EXPECT_EQ(engine.map_count, 1);

    // The second run has just one input; every value the first run set must be back at its
    // default.
    const EngineRun second = harness.run({"-i", clip_176x144()});
    EXPECT_EQ(second.message, first.message);
    EXPECT_EQ(engine.input_file_count, 1);
    // The slot the first run's second input filled is emptied, not left holding the old file.
    EXPECT_FALSE(engine.input_files[1]);
    EXPECT_EQ(engine.y, 0);
    EXPECT_EQ(engine.vsync, 1);
    EXPECT_EQ(engine.title, "");
    EXPECT_EQ(engine.map_count, 0);
    EXPECT_EQ(engine.s.width, 176);
    // The description numbers the input from 0 again.
    EXPECT_NE(second.err.find("Input #0"), std::string::npos);
    EXPECT_EQ(second.err.find("Input #1"), std::string::npos);
}

}  // namespace

namespace {

// Returns the width of the first video stream listed in the summary, or 0 when none is listed.
int video_width(const std::string& path) {
    const MediaSummary summary = read_back(path);
    for (const StreamSummary& stream : summary.streams)
        if (stream.kind == "video") return stream.width;
    return 0;
}

TEST(EngineRunState, CompletedRunsInARowEachMakeTheirOwnFile) {
    TempDir dir;
    EngineHarness harness;
    const EngineRun first = harness.run({"-y", "-i", clip_160x120(), "-vcodec", "mpeg4", "-acodec", "aac", "-s",
                                         "128x96", dir.file("first.3gp")});
    ASSERT_EQ(first.status, 0) << first.err;
    EXPECT_EQ(first.message, "");
    // The unknown option fails after an input has been opened, so this run ends partway with state
    // that the next run must not see.
    const EngineRun failed = harness.run({"-i", clip_160x120(), "-nosuchopt", "1"});
    EXPECT_EQ(failed.status, 1);
    const EngineRun second = harness.run({"-y", "-i", clip_176x144(), "-vcodec", "mpeg4", "-acodec", "aac",
                                          dir.file("second.3gp")});
    ASSERT_EQ(second.status, 0) << second.err;
    EXPECT_EQ(video_width(dir.file("first.3gp")), 128);
    // The second file's width is its input's 176, not the 128 that the first run asked for with
    // -s.
    EXPECT_EQ(video_width(dir.file("second.3gp")), 176);  // the first run's "-s" is gone
}

}  // namespace
