// Interlaced sources into a progressive target: the fields are woven back into whole pictures
// with a moving edge as sharp as a still one, unless the job codes interlaced itself; an MP4 that
// keeps the source's rate shows each field as a picture of its own.
#include <gtest/gtest.h>

#include <algorithm>

#include "fixtures.h"
#include "job_runner.h"
#include "run_process.h"
#include "temp_dir.h"
#include "timed_media.h"

namespace {

struct EdgeShape {
    int widest = 0;   // columns between bright and dark on one row
    int spread = 0;   // how far the rows' edges lie apart (a comb: the fields' offset)
};

EdgeShape edge_shape(const DecodedPicture& picture) {
    EdgeShape shape;
    int lowest = picture.width, highest = 0;
    for (int row = picture.height / 4; row < picture.height * 3 / 4; ++row) {
        int width = 0, position = picture.width;
        for (int x = 0; x < picture.width; ++x) {
            const int luma = picture.y_at(x, row);
            width += luma > 56 && luma < 195;
            if (luma < 125 && position == picture.width) position = x;
        }
        shape.widest = std::max(shape.widest, width);
        lowest = std::min(lowest, position);
        highest = std::max(highest, position);
    }
    shape.spread = highest - lowest;
    return shape;
}

TEST(InterlacedSource, IsDeinterlacedForAProgressiveTargetWithoutGhosts) {
    TempDir dir;
    const std::string source = dir.file("fields.mkv");
    TimedClip clip;
    TimedVideo video;
    video.width = 320;
    video.height = 240;
    video.time_base = {1, 25};
    video.times = picture_times(0, 1, 25);
    video.interlaced_moving_edge = true;
    clip.videos = {video};
    write_timed_clip(clip, source);

    const struct {
        const char* name;
        std::vector<std::string> options;
        bool woven;
    } cases[] = {{"progressive target", {}, true}, {"interlaced target", {"-flags", "+ildct+ilme"}, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string output = dir.file("out.avi");
        std::vector<std::string> args{"-i", source, "-vcodec", "mpeg4", "-qscale", "2"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        args.insert(args.end(), {"-y", output});
        const ProcessResult run = run_cvtr(args);
        ASSERT_EQ(0, run.status) << run.err;
        const DecodedPicture picture = decode_picture(output, 0.4);
        ASSERT_EQ(320, picture.width);
        const EdgeShape shape = edge_shape(picture);
        if (c.woven) {
            EXPECT_LE(shape.widest, 3) << "the moving edge is smeared";
            EXPECT_LE(shape.spread, 1) << "the fields' edges do not line up";
        } else {
            EXPECT_GE(shape.spread, 3) << "the job's interlaced coding keeps both fields as they are";
        }
    }
}

// Columns from the left where the dark side of the edge begins, averaged over the middle rows.
double edge_position(const DecodedPicture& picture) {
    double sum = 0;
    int rows = 0;
    for (int row = picture.height / 4; row < picture.height * 3 / 4; ++row, ++rows) {
        int x = 0;
        while (x < picture.width && picture.y_at(x, row) >= 125) ++x;
        sum += x;
    }
    return sum / rows;
}

// 1080i at 25 pictures a second moves 50 times a second; "Same as source" keeps that motion.
TEST(InterlacedSource, BecomesOnePicturePerFieldInAnMp4ThatKeepsTheSourceRate) {
    TempDir sources, outputs;
    const std::string source = sources.file("1080i25.mkv");
    TimedClip clip;
    TimedVideo video;
    video.width = 1920;
    video.height = 1080;
    video.time_base = {1, 25};
    video.times = picture_times(0, 1, 25);
    video.interlaced_moving_edge = true;
    clip.videos = {video};
    write_timed_clip(clip, source);
    ConversionSettings settings = job_settings(AUDIO_AAC_LC, ZoomMode::LetterBox, outputs.path());
    apply_file_format(settings, FILE_FORMAT_MP4);
    settings.frame_rate = FRAME_RATE_SAME_AS_SOURCE;

    const JobRun run = run_job(settings, source);

    ASSERT_EQ(0, run.process.status) << run.process.err;
    const StreamSummary* output = stream_of(run.output, "video");
    ASSERT_NE(nullptr, output) << run.output.error;
    EXPECT_NEAR(50.0, av_q2d(output->frame_rate), 0.01);
    EXPECT_NEAR(50, output->decoded_frames, 1);
    // Both fields of picture 10 (0.40 s), then the first of picture 11: 4 source columns apart.
    const DecodedPicture first_field = decode_picture(run.job.engine_output_path, 0.399);
    const DecodedPicture second_field = decode_picture(run.job.engine_output_path, 0.419);
    const DecodedPicture next_picture = decode_picture(run.job.engine_output_path, 0.439);
    ASSERT_GT(first_field.width, 0);
    for (const DecodedPicture* picture : {&first_field, &second_field, &next_picture}) {
        const EdgeShape shape = edge_shape(*picture);
        EXPECT_LE(shape.widest, 3) << "the moving edge is smeared";
        EXPECT_LE(shape.spread, 1) << "the fields' edges do not line up (combing)";
    }
    const double field_step = 4.0 * first_field.width / 1920;
    EXPECT_NEAR(field_step, edge_position(second_field) - edge_position(first_field), 1.0);
    EXPECT_NEAR(field_step, edge_position(next_picture) - edge_position(second_field), 1.0);
}

}  // namespace
