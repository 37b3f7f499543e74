// Interlaced sources into a progressive target: the fields are woven back into whole pictures
// with a moving edge as sharp as a still one, unless the job codes interlaced itself.
#include <gtest/gtest.h>

#include <algorithm>

#include "fixtures.h"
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

}  // namespace
