// The preview's picture grab: the picture comes at the source's coded size, from the position
// asked for, and a file without pictures says why.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "fixtures.h"
#include "frame_grab.h"
#include "media_probe.h"

namespace {

std::string clip(const std::string& name, const std::string& container, int width, int height, double duration) {
    ClipSpec spec;
    spec.container = container;
    spec.width = width;
    spec.height = height;
    spec.duration = duration;
    return fixture_clip(name, spec);
}

TEST(FrameGrab, PictureHasTheSizeTheConverterReads) {
    const struct {
        const char* name;
        const char* container;
        int width, height;
    } cases[] = {
        {"wide.mov", "mov", 320, 180},
        {"four_three.avi", "avi", 160, 120},
        {"program.mpg", "mpeg", 352, 288},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = clip(c.name, c.container, c.width, c.height, 2.0);
        GrabbedPicture picture;
        std::string error;
        ASSERT_TRUE(grab_picture(path, std::nullopt, picture, &error)) << error;
        int probed_width = 0, probed_height = 0;
        ASSERT_TRUE(probe_picture_size(path, probed_width, probed_height));
        EXPECT_EQ(picture.width, probed_width);
        EXPECT_EQ(picture.height, probed_height);
        ASSERT_EQ(picture.pixels.size(), static_cast<size_t>(picture.width) * picture.height);
        // The test picture is a gradient: a blank or undecoded picture has a single colour.
        const std::set<std::uint32_t> colours(picture.pixels.begin(), picture.pixels.end());
        EXPECT_GT(colours.size(), 16u);
        for (std::uint32_t pixel : {picture.pixels.front(), picture.pixels.back()}) EXPECT_EQ(pixel >> 24, 0xffu);
        EXPECT_EQ(picture.shape.rotation, 0);
    }
}

TEST(FrameGrab, PositionChoosesThePicture) {
    // The bar of the test picture moves every frame: pictures from different times differ, the
    // same time gives the same picture.
    const std::string path = clip("moving.avi", "avi", 160, 120, 2.0);
    GrabbedPicture start, middle, middle_again;
    ASSERT_TRUE(grab_picture(path, 0.0, start));
    ASSERT_TRUE(grab_picture(path, 1.0, middle));
    ASSERT_TRUE(grab_picture(path, 1.0, middle_again));
    EXPECT_NE(start.pixels, middle.pixels);
    EXPECT_EQ(middle.pixels, middle_again.pixels);

    // Past the end: the last picture rather than none.
    GrabbedPicture beyond;
    EXPECT_TRUE(grab_picture(path, 60.0, beyond));
    EXPECT_EQ(beyond.width, 160);
}

TEST(FrameGrab, PreviewPositionIsALittleIntoTheFile) {
    const struct {
        double duration;
        double expected;
    } cases[] = {{0, 0}, {-1, 0}, {2, 0.2}, {30, 3}, {3600, 5}};
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(preview_position(c.duration), c.expected) << c.duration;
}

TEST(FrameGrab, FilesWithoutPicturesAreRefusedWithAReason) {
    ClipSpec sound;
    sound.container = "wav";
    const std::string sound_only = fixture_clip("tone.wav", sound);
    const struct {
        std::string path;
        std::string reason;
    } cases[] = {
        {sound_only, "no video stream"},
        {"/nonexistent/clip.avi", "No such file or directory"},
    };
    for (const auto& c : cases) {
        GrabbedPicture picture;
        std::string error;
        EXPECT_FALSE(grab_picture(c.path, std::nullopt, picture, &error)) << c.path;
        EXPECT_EQ(error, c.reason) << c.path;
        EXPECT_TRUE(picture.pixels.empty());
    }
}

}  // namespace
