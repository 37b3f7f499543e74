// The video path on a real encoder and muxer: crop, scale and pad into the encoded picture, and
// the drop and duplicate counters.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>

#include "engine_harness.h"
#include "fixtures.h"
#include "run_process.h"
#include "temp_dir.h"
#include "picture/video_output.h"

namespace {

constexpr int bright = 235, dark = 60;

// A source picture whose first `bright_rows` rows are bright and the rest dark.
FramePtr source_picture(int width, int height, int bright_rows) {
    FramePtr frame(av_frame_alloc());
    frame->format = AV_PIX_FMT_YUV420P;
    frame->width = width;
    frame->height = height;
    av_frame_get_buffer(frame.get(), 0);
    for (int y = 0; y < height; ++y) memset(frame->data[0] + y * frame->linesize[0], y < bright_rows ? bright : dark, width);
    for (int plane = 1; plane < 3; ++plane)
        for (int y = 0; y < height / 2; ++y) memset(frame->data[plane] + y * frame->linesize[plane], 128, width / 2);
    return frame;
}

struct Geometry {
    const char* name;
    int source_w, source_h;
    int croptop, cropbottom;
    int padtop, padbottom;
    int target_w, target_h;
};

struct VideoPath : ::testing::Test {
    TempDir dir;
    SourceStream source;
    void SetUp() override { engine_reset(); }

    // Sets the target up as the transcode setup does for `g`.
    void prepare(TargetStream& t, const Geometry& g) {
        engine.croptop = g.croptop;
        engine.cropbottom = g.cropbottom;
        t.sync_source = &source;
        t.crop = g.croptop || g.cropbottom;
        t.croptop = g.croptop;
        t.pad = g.padtop || g.padbottom;
        t.padtop = g.padtop;
        t.padbottom = g.padbottom;
        const int cropped_h = g.source_h - g.croptop - g.cropbottom;
        t.scaled_height = cropped_h;
        t.rescale_video = g.target_w != g.source_w || g.target_h != cropped_h + g.padtop + g.padbottom;
        if (t.rescale_video)
            t.scaler.reset(sws_getContext(g.source_w, cropped_h, AV_PIX_FMT_YUV420P, g.target_w,
                                          g.target_h - g.padtop - g.padbottom, AV_PIX_FMT_YUV420P, SWS_BICUBIC,
                                          nullptr, nullptr, nullptr));
        if (t.rescale_video || t.pad) {
            t.scratch_picture.reset(av_frame_alloc());
            t.scratch_picture->format = AV_PIX_FMT_YUV420P;
            t.scratch_picture->width = g.target_w;
            t.scratch_picture->height = g.target_h;
            av_frame_get_buffer(t.scratch_picture.get(), 0);
        }
    }
};

TEST_F(VideoPath, CropScaleAndPadGeometry) {
    const Geometry cases[] = {
        {"crop, scale and pad", 160, 120, 16, 0, 8, 8, 176, 144},
        {"pad only", 176, 128, 0, 0, 8, 8, 176, 144},
        {"crop only", 176, 160, 16, 0, 0, 0, 176, 144},
        {"crop both ends and scale", 160, 120, 16, 8, 0, 0, 128, 96},
    };
    engine.padcolor = {81, 90, 240};
    for (const Geometry& g : cases) {
        const std::string path = dir.file(std::string(g.name) + ".avi");
        {
            HarnessOutput out(path, {"avi", "rawvideo", g.target_w, g.target_h, {1, 15}});
            prepare(out.target(), g);
            FramePtr picture = source_picture(g.source_w, g.source_h, g.croptop);
            int frame_size = 0;
            output_video(out.output(), out.target(), source, picture.get(), &frame_size);
            output_held_picture(out.output(), out.target(), source, 1000000 / 15, &frame_size);
            EXPECT_EQ(g.target_w * g.target_h * 3 / 2, frame_size) << g.name;
            out.finish();
        }
        const DecodedPicture decoded = decode_picture(path);
        ASSERT_EQ(g.target_w, decoded.width) << g.name;
        ASSERT_EQ(g.target_h, decoded.height) << g.name;
        for (int row = 0; row < g.target_h; ++row) {
            const bool band = row < g.padtop || row >= g.target_h - g.padbottom;
            for (int x : {0, g.target_w / 2, g.target_w - 1}) {
                if (band) {
                    EXPECT_EQ(81, decoded.y_at(x, row)) << g.name << " row " << row;
                    EXPECT_EQ(90, decoded.u_at(x, row)) << g.name << " row " << row;
                    EXPECT_EQ(240, decoded.v_at(x, row)) << g.name << " row " << row;
                } else {
                    // The cropped bright rows never reach the picture.
                    EXPECT_NEAR(dark, decoded.y_at(x, row), 3) << g.name << " row " << row;
                }
            }
        }
    }
}

// A stream whose pictures change size midway (a new sequence header, a damaged file): every
// picture still becomes a whole target picture, whether the target had a scaler at setup or not.
TEST_F(VideoPath, PicturesOfAnotherSizeAreFittedToTheTarget) {
    const Geometry setups[] = {
        {"scaled target", 160, 120, 0, 0, 0, 0, 176, 144},
        {"unscaled target", 176, 144, 0, 0, 0, 0, 176, 144},
    };
    for (const Geometry& g : setups) {
        const std::string path = dir.file(std::string(g.name) + ".avi");
        {
            HarnessOutput out(path, {"avi", "rawvideo", g.target_w, g.target_h, {1, 15}});
            prepare(out.target(), g);
            int frame_size = 0;
            source.current_time = 0;
            FramePtr first = source_picture(g.source_w, g.source_h, 0);
            output_video(out.output(), out.target(), source, first.get(), &frame_size);
            source.current_time = 1000000 / 15;
            for (auto [w, h] : {std::pair{320, 240}, std::pair{64, 48}}) {
                FramePtr other = source_picture(w, h, 0);
                output_video(out.output(), out.target(), source, other.get(), &frame_size);
                EXPECT_EQ(g.target_w * g.target_h * 3 / 2, frame_size) << g.name << " " << w;
                source.current_time += 1000000 / 15;
            }
            output_held_picture(out.output(), out.target(), source, source.current_time, &frame_size);
            out.finish();
        }
        const MediaSummary media = read_back(path);
        ASSERT_EQ(1u, media.streams.size()) << media.error;
        EXPECT_EQ(3, media.streams[0].decoded_frames) << g.name;
        const DecodedPicture last = decode_picture(path, 2.0 / 15);
        ASSERT_EQ(g.target_h, last.height);
        EXPECT_NEAR(dark, last.y_at(g.target_w / 2, g.target_h / 2), 3) << g.name;
    }
}

TEST_F(VideoPath, DropsAndDuplicatesAreCountedAndTold) {
    engine.v = 3;
    HarnessOutput out(dir.file("sync.avi"), {"avi", "rawvideo", 32, 32, {1, 10}});
    TargetStream& target = out.target();
    target.sync_source = &source;
    FramePtr picture = source_picture(32, 32, 0);
    ErrorCapture capture;
    int frame_size = 0;
    for (double t : {0.0, 0.01, 0.02, 0.1, 0.8}) {
        source.current_time = static_cast<int64_t>(t * 1000000);
        output_video(out.output(), target, source, picture.get(), &frame_size);
    }
    // A picture is output when the next one comes: the two replaced within the first frame are
    // dropped, and the one before the gap stands for the instants up to the last picture.
    EXPECT_EQ(6, engine.frames_duplicated);
    EXPECT_EQ(2, engine.frames_dropped);
    EXPECT_EQ(8, target.frame_count);
    EXPECT_EQ(8, target.sync_position);
    EXPECT_EQ("*** drop!\n*** drop!\n*** 6 dup!\n", capture.text());
    // Duplicates written before the last frame of a call are counted by the path itself.
    EXPECT_EQ(6 * 32 * 32 * 3 / 2, engine.video_size);
    out.finish();
}

TEST_F(VideoPath, FrameLimitStopsOutput) {
    engine.frame_limits[KIND_VIDEO] = 2;
    HarnessOutput out(dir.file("limit.avi"), {"avi", "rawvideo", 32, 32, {1, 10}});
    TargetStream& target = out.target();
    target.sync_source = &source;
    FramePtr picture = source_picture(32, 32, 0);
    int frame_size = 0;
    for (double t : {0.0, 0.5, 0.6}) {
        source.current_time = static_cast<int64_t>(t * 1000000);
        output_video(out.output(), target, source, picture.get(), &frame_size);
    }
    EXPECT_EQ(2, target.frame_count);
    EXPECT_EQ(0, frame_size);
    out.finish();
}

// Interlaced picture `n` of an edge moving right 8 pixels a picture: bright left of the edge, dark
// right of it; the second field was taken half a picture later, its edge 4 pixels further on.
FramePtr moving_edge_fields(int n, bool moving) {
    FramePtr frame = source_picture(64, 32, 0);
    for (int y = 0; y < 32; ++y) {
        const int edge = 16 + (moving ? 8 * n + (y % 2) * 4 : 0);
        memset(frame->data[0] + y * frame->linesize[0], bright, edge);
    }
    frame->interlaced_frame = 1;
    frame->top_field_first = 1;
    frame->pts = n * 40000;
    return frame;
}

// Columns of the row that are neither bright nor dark: the width of the edge.
int edge_width(const AVFrame* picture, int row) {
    int width = 0;
    for (int x = 0; x < picture->width; ++x) {
        const int luma = picture->data[0][row * picture->linesize[0] + x];
        width += luma > dark + 40 && luma < bright - 40;
    }
    return width;
}

int edge_position(const AVFrame* picture, int row) {
    for (int x = 0; x < picture->width; ++x)
        if (picture->data[0][row * picture->linesize[0] + x] < (dark + bright) / 2) return x;
    return picture->width;
}

TEST(Deinterlacing, AMovingEdgeStaysAsSharpAsAStillOne) {
    for (bool moving : {false, true}) {
        SCOPED_TRACE(moving ? "moving" : "still");
        Deinterlacer deinterlacer(false);
        std::vector<FramePtr> out;
        auto take = [&] {
            for (FramePtr picture(av_frame_alloc()); deinterlacer.next(picture.get()); picture.reset(av_frame_alloc()))
                out.push_back(std::move(picture));
        };
        for (int n = 0; n < 5; ++n) {
            ASSERT_TRUE(deinterlacer.push(moving_edge_fields(n, moving).get()));
            take();
        }
        deinterlacer.finish();
        take();
        ASSERT_EQ(5u, out.size()) << "one picture out for each picture in";
        const AVFrame* middle = out[2].get();
        EXPECT_EQ(80000, middle->pts);
        EXPECT_EQ(0, middle->interlaced_frame);
        int lowest = middle->width, highest = 0;
        for (int row = 4; row < 28; ++row) {
            EXPECT_LE(edge_width(middle, row), 2) << "row " << row;
            lowest = std::min(lowest, edge_position(middle, row));
            highest = std::max(highest, edge_position(middle, row));
        }
        EXPECT_LE(highest - lowest, 1) << "the fields' edges are not lined up (comb)";
    }
}

std::string file_contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// With more than one thread, decoders work on several pictures at once and hand them back late,
// and the sound is encoded on a thread of its own. Neither may change the file: every picture
// must still be timed where it belongs (the pictures kept, doubled and dropped for the output
// rate stay the same), and the packets must reach the muxer in the same order. Raw pictures
// make any difference in the pictures visible.
TEST(Threads, LeaveTheFileWrittenUnchanged) {
    TempDir dir;
    const std::string sources[] = {
        fixture_clip("threads_mpeg4.avi", ClipSpec{.container = "avi", .duration = 2.0, .channels = 2}),
        fixture_clip("threads_h264.mkv", ClipSpec{.container = "matroska", .duration = 2.0})};
    for (const std::string& source : sources) {
        std::string written[2];
        for (int i = 0; i < 2; ++i) {
            const std::string output = dir.file("raw" + std::to_string(i) + ".mov");
            const ProcessResult run =
                run_cvtr({"-threads", i == 0 ? "1" : "3", "-i", source, "-vcodec", "rawvideo", "-r", "15", "-acodec",
                          "aac", "-ar", "22050", "-ab", "48k", "-f", "mov", "-y", output});
            ASSERT_EQ(0, run.status) << source << ": " << run.err;
            written[i] = file_contents(output);
        }
        ASSERT_FALSE(written[0].empty());
        EXPECT_TRUE(written[0] == written[1]) << source << ": three threads wrote another file than one";
    }
}

// The sound thread's packets reach the file while the run goes on, not only at its end: a
// sound-only conversion shows its progress (and holds no more than a few packets in memory).
TEST(Threads, SoundOnlyOutputShowsItsProgress) {
    TempDir dir;
    const std::string source = fixture_clip(
        "threads_sound.wav", ClipSpec{.container = "wav", .duration = 120.0, .video = false, .sample_rate = 44100,
                                      .channels = 2});
    const ProcessResult run = run_cvtr({"-threads", "2", "-i", source, "-acodec", "aac", "-ar", "22050", "-ab", "48k",
                                        "-f", "mov", "-y", dir.file("sound.mov")});
    ASSERT_EQ(0, run.status) << run.err;
    // Status lines come every tenth of a second; the last one is the end's.
    std::vector<double> times;
    for (size_t at = run.err.find("time="); at != std::string::npos; at = run.err.find("time=", at + 5))
        times.push_back(std::stod(run.err.substr(at + 5)));
    if (times.size() < 3) GTEST_SKIP() << "the run was over before it showed any progress";
    times.pop_back();
    EXPECT_GT(*std::max_element(times.begin(), times.end()), 1.0) << run.err;
}

}  // namespace
