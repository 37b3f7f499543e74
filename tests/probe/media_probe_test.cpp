/*
 * Tests the probe's reading of source files. Each media file is built by fixture_clip from a
 * ClipSpec describing container, size, length and streams, then read back by the probe calls.
 * Duration text is checked on its own, and so are the container name, the picture size and the
 * picture's shape with rotation and pixel aspect. Every failing probe must return false, fill in
 * an error, and leave the caller's output variables as they were.
 */
#include <gtest/gtest.h>

extern "C" {
#include <libavformat/avformat.h>
}

#include "fixtures.h"
#include "media_probe.h"
#include "temp_dir.h"

namespace {

struct DurationCase {
    int64_t duration_us;
    const char* text;
};

// Fractions of a second are cut, not rounded: 59.999999 s still shows 00:00:59. The hours field
// widens past two digits, so 100 h shows 100:00:00.
TEST(FormatDuration, CutsSecondsAndWidensHours) {
    // A missing timestamp and a negative length both give the shared unknown-duration text rather
    // than a clock reading.
    const DurationCase cases[] = {
        {(3600 + 2 * 60 + 3) * 1000000LL + 900000, "01:02:03"},
        {100 * 3600 * 1000000LL, "100:00:00"},
        {500000, "00:00:00"},
        {59 * 1000000LL + 999999, "00:00:59"},
        {AV_NOPTS_VALUE, UNKNOWN_DURATION_TEXT},
        {-1, UNKNOWN_DURATION_TEXT},
    };
    for (const DurationCase& c : cases) EXPECT_EQ(format_duration(c.duration_us), c.text) << c.duration_us;
}

TEST(ProbeMediaInfo, ReportsContainerLongNameAndDuration) {
    ClipSpec spec;
    spec.container = "avi";
    spec.duration = 2.5;
    // The clip lasts 2.5 s, so the cut-not-rounded rule gives 00:00:02.
    const std::string clip = fixture_clip("probe_info.avi", spec);

    std::string type, duration;
    std::string error;
    ASSERT_TRUE(probe_media_info(clip, type, duration, &error)) << error;
    // The expected type is libavformat's own long name for its AVI demuxer, so the test holds
    // whatever wording that library uses.
    EXPECT_EQ(type, av_find_input_format("avi")->long_name);
    EXPECT_EQ(duration, "00:00:02");
}

TEST(ProbePictureSize, TakesTheFirstVideoStreamAfterAudio) {
    ClipSpec spec;
    spec.container = "matroska";
    spec.width = 96;
    spec.height = 64;
    // The audio stream comes first in the file, so the size must be taken from the first video
    // stream, not from stream 0.
    spec.audio_first = true;
    const std::string clip = fixture_clip("probe_audio_first.mkv", spec);

    int width = 0, height = 0;
    ASSERT_TRUE(probe_picture_size(clip, width, height));
    EXPECT_EQ(width, 96);
    EXPECT_EQ(height, 64);
}

// How players show the picture: the pixel aspect of the stream before the container's, and the
// display rotation, which turns the picture and its pixels upright.
TEST(ProbePictureShape, PixelAspectAndRotationAsPlayersShowThem) {
    struct ShapeCase {
        const char* name;
        ClipSpec spec;
        PictureShape shape;
    };
    // A 0/1 ratio stands for a stream or container that stores no pixel aspect.
    const AVRational none{0, 1}, square{1, 1};
    // Expected columns are width, height, pixel aspect numerator and denominator, and rotation. A
    // quarter turn swaps the sides and flips the pixel aspect. The 320×180 clip with 4:3 pixels at
    // 270° reads as 180×320 with 3:4 pixels. With no aspect stored, DV comes out 16:15 and
    // Matroska 1:1.
    const ShapeCase cases[] = {
        {"pal_wide.avi", disc_clip("avi", 720, 576, {64, 45}, none, 0), {720, 576, 64, 45, 0}},
        {"pal_four_three.mp4", disc_clip("mp4", 720, 576, none, {16, 15}, 0), {720, 576, 16, 15, 0}},
        {"dv_pal.dv", disc_clip("dv", 720, 576, none, none, 0), {720, 576, 16, 15, 0}},
        {"phone_90.mp4", disc_clip("mp4", 320, 180, square, none, 90), {180, 320, 1, 1, 90}},
        {"phone_180.mp4", disc_clip("mp4", 320, 180, square, none, 180), {320, 180, 1, 1, 180}},
        {"wide_pixels_270.mp4", disc_clip("mp4", 320, 180, {4, 3}, none, 270), {180, 320, 3, 4, 270}},
        {"no_aspect.mkv", disc_clip("matroska", 96, 64, none, none, 0), {96, 64, 1, 1, 0}},
    };
    for (const ShapeCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = fixture_clip(c.name, c.spec);
        PictureShape shape;
        std::string error;
        ASSERT_TRUE(probe_picture_shape(path, shape, &error)) << error;
        EXPECT_EQ(shape.width, c.shape.width);
        EXPECT_EQ(shape.height, c.shape.height);
        EXPECT_EQ(shape.pixel_aspect_num, c.shape.pixel_aspect_num);
        EXPECT_EQ(shape.pixel_aspect_den, c.shape.pixel_aspect_den);
        EXPECT_EQ(shape.rotation, c.shape.rotation);
        // The source list reads the same shape when the file is added.
        PictureShape listed;
        std::string type, duration;
        // Passing nullptr for the error shows that the error output is optional.
        ASSERT_TRUE(probe_media_info(path, type, duration, nullptr, &listed));
        EXPECT_EQ(listed.display_ratio(), shape.display_ratio());
    }
}

TEST(ProbePictureSize, AudioOnlyFileStoresNothing) {
    ClipSpec spec;
    spec.container = "matroska";
    spec.video = false;
    const std::string clip = fixture_clip("probe_audio_only.mka", spec);

    // The -7 sentinels prove a failed probe writes neither side.
    int width = -7, height = -7;
    std::string error;
    EXPECT_FALSE(probe_picture_size(clip, width, height, &error));
    EXPECT_EQ(width, -7);
    EXPECT_EQ(height, -7);
    EXPECT_FALSE(error.empty());
}

TEST(Probe, UnreadableFilesReportFailureAndLeaveResultsAlone) {
    TempDir dir;
    // Random bytes, an empty file and a missing path are three separate ways for the open to fail.
    write_random_file(dir.file("noise.avi"), 20000);
    write_empty_file(dir.file("empty.mpg"));
    for (const std::string& path : {dir.file("noise.avi"), dir.file("empty.mpg"), dir.file("missing.avi")}) {
        // The old values must survive each failure.
        std::string type = "old type", duration = "old duration", error;
        EXPECT_FALSE(probe_media_info(path, type, duration, &error)) << path;
        EXPECT_EQ(type, "old type");
        EXPECT_EQ(duration, "old duration");
        EXPECT_FALSE(error.empty()) << path;

        int width = -1, height = -1;
        EXPECT_FALSE(probe_picture_size(path, width, height)) << path;
        EXPECT_EQ(width, -1);
    }
}

}  // namespace
