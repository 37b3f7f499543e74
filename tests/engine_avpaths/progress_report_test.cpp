// The status line, the host's percentage and the per-frame statistics, driven in-process.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <regex>

#include "engine_harness.h"
#include "report/progress_report.h"
#include "temp_dir.h"

namespace {

// Each case is frames done, frames expected and the percentage wanted. The percentage truncates (1
// of 3 gives 33) and stops at 100 when the frames run past the expected count. An expected count
// of zero or below gives -1, while zero frames of 250 gives 0. The last case, 2e9 of 2.1e9, must
// give 95, and the product 2e9 × 100 does not fit in a 32-bit int.
TEST(ProgressPercent, Rules) {
    struct Case {
        int frames, expected, percent;
    };
    const Case cases[] = {{125, 250, 50}, {260, 250, 100}, {250, 250, 100}, {1, 3, 33},
                          {0, 250, 0},    {5, 0, -1},      {5, -3, -1},     {2000000000, 2100000000, 95}};
    for (const Case& c : cases)
        EXPECT_EQ(c.percent, progress_percent(c.frames, c.expected)) << c.frames << "/" << c.expected;
}

// The three points fit -10·log10 of the error: 0.001 gives 30 dB, 1.0 gives 0 dB, and zero error
// gives infinity rather than a finite ceiling.
TEST(PsnrDb, InfinityForNoErrorElseDecibels) {
    EXPECT_TRUE(std::isinf(psnr_db(0.0)));
    EXPECT_NEAR(30.0, psnr_db(0.001), 1e-9);
    EXPECT_NEAR(0.0, psnr_db(1.0), 1e-12);
}

// A run's targets as the report sees them: encoder contexts of the given kinds.
struct ReportFixture : ::testing::Test {
    // Owns the encoder contexts; each TargetStream in targets holds only the raw pointer that
    // get() returns from here.
    std::vector<CodecContextPtr> contexts;
    std::vector<TargetStream> targets;
    // Filled by the hook SetUp installs, in call order, so a test can check both how many reports
    // were made and what each one said.
    std::vector<std::pair<int, int>> reported;  // (job, percent)

    // Clears the engine's global state and installs a fresh host, so no counters, verbosity or
    // hook carry over from another test; the hook also checks that every report goes to column 2.
    void SetUp() override {
        engine_reset();
        progress_host = ProgressHost{};
        progress_host.report_progress = [this](int job, int column, int percent) {
            EXPECT_EQ(2, column);
            reported.emplace_back(job, percent);
        };
    }
    // The hook captures this, so it is dropped before the fixture goes away.
    void TearDown() override { progress_host = ProgressHost{}; }

    // Builds a codec-less context that carries only the kind, the 176x144 size and the 1/15 time
    // base the report reads; frame_count stands for the frames already encoded on that target.
    TargetStream& add_target(AVMediaType kind, int frame_count = 0) {
        contexts.emplace_back(avcodec_alloc_context3(nullptr));
        AVCodecContext* enc = contexts.back().get();
        enc->codec_type = kind;
        enc->width = 176;
        enc->height = 144;
        enc->time_base = AVRational{1, 15};
        targets.emplace_back();
        targets.back().enc = enc;
        targets.back().frame_count = frame_count;
        return targets.back();
    }
    // The periodic report runs only once enough time has passed since last_report_time: a second
    // ago lets the next call through, while ten seconds ahead keeps every call in the test shut
    // out.
    void open_gate() { last_report_time = wall_clock_us() - 1000000; }
    void close_gate() { last_report_time = wall_clock_us() + 10000000; }  // a later time keeps it shut
};

// Job 1 picks 250 from expected_frames, and the first video target's 125 frames make 50%. The
// audio target and the second video target's 7 frames play no part.
TEST_F(ReportFixture, PercentageOfTheCurrentJob) {
    add_target(AVMEDIA_TYPE_AUDIO);
    add_target(AVMEDIA_TYPE_VIDEO, 125);
    add_target(AVMEDIA_TYPE_VIDEO, 7);  // only the first video target counts
    progress_host.current_job = 1;
    progress_host.expected_frames = {10, 250};
    ErrorCapture capture;
    print_progress_report(nullptr, targets, true);
    EXPECT_EQ((std::vector<std::pair<int, int>>{{1, 50}}), reported);
}

// There are three ways nothing can be reported: no video target, an expected count of 0, and a job
// index past the end of expected_frames. The last call has no check of its own; it passes if a
// null hook is simply skipped.
TEST_F(ReportFixture, NothingReportedWithoutVideoOrExpectedFramesOrHook) {
    ErrorCapture capture;
    add_target(AVMEDIA_TYPE_AUDIO);
    progress_host.expected_frames = {250};
    print_progress_report(nullptr, targets, true);
    add_target(AVMEDIA_TYPE_VIDEO, 10);
    progress_host.expected_frames = {0};
    print_progress_report(nullptr, targets, true);
    progress_host.expected_frames = {};
    print_progress_report(nullptr, targets, true);
    EXPECT_TRUE(reported.empty());
    progress_host.report_progress = nullptr;
    progress_host.expected_frames = {250};
    print_progress_report(nullptr, targets, true);
}

// A shut gate stops both the hook and the status line. Verbosity 0 still reports to the host but
// prints nothing. The final report is made whether the gate is open or shut, and at -1 it stays
// silent. Only verbosity 1 prints.
TEST_F(ReportFixture, GateAndVerbosity) {
    add_target(AVMEDIA_TYPE_VIDEO, 50);
    progress_host.expected_frames = {100};
    ErrorCapture capture;

    close_gate();
    engine.v = 1;
    print_progress_report(nullptr, targets, false);
    EXPECT_TRUE(reported.empty());
    EXPECT_EQ("", capture.text());

    open_gate();
    engine.v = 0;
    print_progress_report(nullptr, targets, false);
    EXPECT_EQ(1u, reported.size());
    EXPECT_EQ("", capture.text());

    engine.v = -1;
    print_progress_report(nullptr, targets, true);
    EXPECT_EQ(2u, reported.size());
    EXPECT_EQ("", capture.text());

    // Opened again because the periodic call above reset the gate's clock.
    open_gate();
    engine.v = 1;
    print_progress_report(nullptr, targets, false);
    EXPECT_EQ(3u, reported.size());
    EXPECT_NE("", capture.text());
}

// A last_report_time of -1 marks a process that has not yet reported; the first periodic call only
// stores the current time.
TEST_F(ReportFixture, FirstPeriodicCallOfTheProcessOnlyStartsTheClock) {
    add_target(AVMEDIA_TYPE_VIDEO, 50);
    progress_host.expected_frames = {100};
    ErrorCapture capture;
    last_report_time = -1;
    print_progress_report(nullptr, targets, false);
    EXPECT_TRUE(reported.empty());
    EXPECT_NE(-1, last_report_time);
}

// q is quality / FF_QP2LAMBDA, so 3.0. Lq comes out -1.0 for the second video target, whose
// coded.valid is left unset. time takes the smallest mux_time above zero: 8.0 of 8.3 and 8.0. size
// and bitrate are 0 because no output files are passed. The overhead is 0 / (2048 + 1024) − 1,
// which is -100%.
TEST_F(ReportFixture, StatusAndTotalsLines) {
    TargetStream& video = add_target(AVMEDIA_TYPE_VIDEO, 125);
    video.coded.valid = 1;
    video.coded.quality = 3 * FF_QP2LAMBDA;
    video.mux_time = 8.3;
    add_target(AVMEDIA_TYPE_AUDIO).mux_time = 8.0;
    TargetStream& second = add_target(AVMEDIA_TYPE_VIDEO, 125);
    second.mux_time = 0;  // not yet written: does not count
    engine.v = 2;
    engine.frames_duplicated = 4;
    engine.frames_dropped = 7;
    engine.video_size = 2048;
    engine.audio_size = 1024;
    engine.timer_start = wall_clock_us();
    ErrorCapture capture;
    print_progress_report(nullptr, targets, true);
    EXPECT_EQ("frame=  125 fps=  0 q=3.0 Lq=-1.0 size=       0kB time=8.0 bitrate=   0.0kbits/s dup=4 drop=7    \r\n"
              "video:2kB audio:1kB global headers:0kB muxing overhead -100.000000%\n",
              capture.text());
}

// The 3072 bytes stay in the AVIOContext's buffer, with nothing flushed to disk. The line still
// shows 3kB, so the size must include what is buffered as well as what has been written.
TEST_F(ReportFixture, SizeCountsBytesStillInTheWriteBuffer) {
    TempDir dir;
    OutputFile output;
    AVFormatContext* context = nullptr;
    ASSERT_GE(avformat_alloc_output_context2(&context, nullptr, "avi", nullptr), 0);
    output.ctx.reset(context);
    ASSERT_GE(avio_open(&context->pb, dir.file("out.avi").c_str(), AVIO_FLAG_WRITE), 0);
    const std::vector<uint8_t> bytes(3 * 1024, 7);
    avio_write(context->pb, bytes.data(), static_cast<int>(bytes.size()));
    add_target(AVMEDIA_TYPE_VIDEO);
    OutputFile* outputs[] = {&output};
    ErrorCapture capture;
    print_progress_report(outputs, targets, true);
    EXPECT_NE(std::string::npos, capture.text().find("size=       3kB")) << capture.text();
}

// With the PSNR flag set and no error summed, every plane and the total print as inf.
TEST_F(ReportFixture, PsnrOfAPerfectPictureIsInfinite) {
    TargetStream& video = add_target(AVMEDIA_TYPE_VIDEO, 3);
    video.enc->flags |= AV_CODEC_FLAG_PSNR;
    engine.v = 1;
    ErrorCapture capture;
    open_gate();
    print_progress_report(nullptr, targets, false);
    EXPECT_NE(std::string::npos, capture.text().find("PSNR=Y:inf U:inf V:inf *:inf ")) << capture.text();
}

// With no bytes on any side the overhead is 0/0. printf may print that NaN with or without a sign,
// so the pattern accepts both.
TEST_F(ReportFixture, TotalsWithNothingEncodedPrintTheRuntimesNotANumber) {
    add_target(AVMEDIA_TYPE_VIDEO);
    ErrorCapture capture;
    print_progress_report(nullptr, targets, true);
    EXPECT_TRUE(std::regex_search(capture.text(), std::regex("muxing overhead -?nan%\n$"))) << capture.text();
}

std::string file_text(const std::string& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// time is sync_position × 1/15, so 15 gives 1.000. br is f_size × 8 × 15: 1000 gives 120.0 kbits/s
// and 500 gives 60.0 kbits/s. avg_br is 10240 × 8 / time, which is 81.9 kbits/s. A position of 0
// prints time 0.010, and avg_br then uses that floor, giving 8192.0 kbits/s. Resetting the handle
// closes the file so its text can be read back.
TEST_F(ReportFixture, VideoStatisticsLine) {
    TempDir dir;
    engine.vstats_file = dir.file("stats.log");
    TargetStream& video = add_target(AVMEDIA_TYPE_VIDEO, 14);
    video.coded.quality = 2 * FF_QP2LAMBDA;
    video.coded.pict_type = AV_PICTURE_TYPE_I;
    video.sync_position = 15;
    engine.video_size = 10240;
    write_video_stats(video, 1000);
    video.enc->flags |= AV_CODEC_FLAG_PSNR;
    video.coded.pict_type = AV_PICTURE_TYPE_P;
    video.sync_position = 0;
    write_video_stats(video, 500);
    engine.vstats_handle.reset();
    EXPECT_EQ("frame=    14 q= 2.0 f_size=   1000 s_size=       10kB time= 1.000 br=   120.0kbits/s "
              "avg_br=    81.9kbits/s type= I\n"
              "frame=    14 q= 2.0 PSNR=    inf f_size=    500 s_size=       10kB time= 0.010 br=    60.0kbits/s "
              "avg_br=  8192.0kbits/s type= P\n",
              file_text(engine.vstats_file));
}

// The stats file is opened on the first write; failing that, the cause goes out as a perror-style
// line and the run ends with EngineExit status 1.
TEST_F(ReportFixture, VideoStatisticsFileThatCannotBeMadeEndsTheRun) {
    engine.vstats_file = "/no/such/dir/x.log";
    TargetStream& video = add_target(AVMEDIA_TYPE_VIDEO, 1);
    ErrorCapture capture;
    try {
        write_video_stats(video, 100);
        FAIL() << "the run went on";
    } catch (const EngineExit& e) {
        EXPECT_EQ(1, e.status);
    }
    EXPECT_EQ("fopen: No such file or directory\n", capture.text());
}

}  // namespace
