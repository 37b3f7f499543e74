// Sources of every shape people meet (pixel aspect, display rotation, portrait, very wide) made
// into jobs by the real builder, and a few of them converted and looked at.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "planning/command_builder.h"
#include "fixtures.h"
#include "media_probe.h"
#include "run_process.h"
#include "temp_dir.h"

namespace {

// The fixture file name together with the clip spec from which fixture_clip makes it.
struct SourceClip {
    const char* name;
    ClipSpec spec;
};

const AVRational NONE{0, 1}, SQUARE{1, 1};

// A pixel aspect of 64:45 on 720 x 576 shows as 1024 x 576, that is 16:9. PAL_FOUR_THREE's 16:15
// shows as 768 x 576, that is 4:3, and the DV clip with no aspect given is expected to come out
// 4:3 as well.
const SourceClip PAL_WIDE{"pal_wide.avi", disc_clip("avi", 720, 576, {64, 45})};
const SourceClip PAL_FOUR_THREE{"pal_four_three.mp4", disc_clip("mp4", 720, 576, NONE, {16, 15})};
const SourceClip DV_PAL{"dv_pal.dv", disc_clip("dv", 720, 576, NONE)};
const SourceClip PORTRAIT{"portrait.mp4", disc_clip("mp4", 360, 640, SQUARE)};
// Stored as 320 x 180 with a display rotation: turned by 90 it is expected to come out like the
// 360 x 640 portrait, while turned by 180 it stays landscape.
const SourceClip PHONE_90{"phone_90.mp4", disc_clip("mp4", 320, 180, SQUARE, NONE, 90)};
const SourceClip PHONE_180{"phone_180.mp4", disc_clip("mp4", 320, 180, SQUARE, NONE, 180)};
// 382 x 160 is about 2.39:1.
const SourceClip SCOPE{"scope.mkv", disc_clip("matroska", 382, 160, SQUARE)};

// The picture size is chosen by its text, through its index in the format's list, and that text
// must be in the list.
ConversionSettings settings_for(int file_format, const char* size, const std::string& folder) {
    ConversionSettings settings;
    settings.output_folder = folder;
    apply_file_format(settings, file_format);
    apply_picture_size(settings, picture_size_choices(file_format).index_of(size));
    return settings;
}

// Makes the fixture clip if needed and probes it, then plans a single job for it; at(0) throws if
// planning returned no job.
ConversionJob job_for(const ConversionSettings& settings, const SourceClip& source) {
    const std::string path = fixture_clip(source.name, source.spec);
    std::string type, duration;
    EXPECT_TRUE(probe_media_info(path, type, duration));
    return plan_jobs(settings, {{path, duration, type, true}}).at(0);
}

// The picture part of a job's arguments, from "-s" to the "-aspect" value.
std::string picture_arguments(const ConversionJob& job) {
    const auto from = std::find(job.tokens.begin(), job.tokens.end(), "-s");
    const auto to = std::find(from, job.tokens.end(), "-aspect");
    // "to + 2" includes "-aspect" and its value. Without "-s" both finds reach the end, and the
    // result is "(no -aspect)".
    return to == job.tokens.end() ? "(no -aspect)" : join_arguments({from, to + 2});
}

TEST(ShapedSources, GeometryByNumbers) {
    const struct {
        const SourceClip& source;
        const char* qcif_3gp;     // 176 x 144, LetterBox
        const char* mp4_640x360;  // LetterBox, same orientation as the source
    } cases[] = {
        {PAL_WIDE, "-s?176x100?-padtop?22?-padbottom?22?-cropleft?0?-cropright?0?-aspect?176:144",
         "-s?640x360?-padtop?0?-padbottom?0?-padleft?0?-padright?0?-cropleft?0?-cropright?0?-croptop?0?-cropbottom?0"
         "?-aspect?640:360"},
        {PAL_FOUR_THREE, "-s?176x132?-padtop?6?-padbottom?6?-cropleft?0?-cropright?0?-aspect?176:144",
         "-s?480x360?-padtop?0?-padbottom?0?-padleft?0?-padright?0?-cropleft?0?-cropright?0?-croptop?0?-cropbottom?0"
         "?-aspect?480:360"},
        {DV_PAL, "-s?176x132?-padtop?6?-padbottom?6?-cropleft?0?-cropright?0?-aspect?176:144",
         "-s?480x360?-padtop?0?-padbottom?0?-padleft?0?-padright?0?-cropleft?0?-cropright?0?-croptop?0?-cropbottom?0"
         "?-aspect?480:360"},
        {PORTRAIT, "-s?80x144?-padtop?0?-padbottom?0?-padleft?48?-padright?48?-cropleft?0?-cropright?0?-aspect?176:144",
         "-s?360x640?-padtop?0?-padbottom?0?-padleft?0?-padright?0?-cropleft?0?-cropright?0?-croptop?0?-cropbottom?0"
         "?-aspect?360:640"},
        {PHONE_90, "-s?80x144?-padtop?0?-padbottom?0?-padleft?48?-padright?48?-cropleft?0?-cropright?0?-aspect?176:144",
         "-s?360x640?-padtop?0?-padbottom?0?-padleft?0?-padright?0?-cropleft?0?-cropright?0?-croptop?0?-cropbottom?0"
         "?-aspect?360:640"},
        {PHONE_180, "-s?176x100?-padtop?22?-padbottom?22?-cropleft?0?-cropright?0?-aspect?176:144",
         "-s?640x360?-padtop?0?-padbottom?0?-padleft?0?-padright?0?-cropleft?0?-cropright?0?-croptop?0?-cropbottom?0"
         "?-aspect?640:360"},
        // 2.39:1 in 3GP: an odd pad of 35 made even would give 146 rows, so the bands come from
        // the exact fit.
        {SCOPE, "-s?176x72?-padtop?36?-padbottom?36?-cropleft?0?-cropright?0?-aspect?176:144",
         "-s?640x268?-padtop?0?-padbottom?0?-padleft?0?-padright?0?-cropleft?0?-cropright?0?-croptop?0?-cropbottom?0"
         "?-aspect?640:268"},
    };
    TempDir dir;
    // Both settings write into the temporary folder, which is removed when the test ends.
    const ConversionSettings qcif = settings_for(FILE_FORMAT_3GPP, "176 x 144 QCIF", dir.path());
    const ConversionSettings mp4 = settings_for(FILE_FORMAT_MP4, "640 x 360", dir.path());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source.name);
        EXPECT_EQ(picture_arguments(job_for(qcif, c.source)), c.qcif_3gp);
        EXPECT_EQ(picture_arguments(job_for(mp4, c.source)), c.mp4_640x360);
    }
}

// Bounds of the pixels of a decoded picture whose brightness lies in [low, high].
struct Area {
    // Starts inverted, left past any pixel and right at -1, so empty() holds until a pixel in
    // range is found.
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;

    bool empty() const { return right < left; }
    int width() const { return right - left + 1; }
    int height() const { return bottom - top + 1; }
    double centre_x() const { return (left + right) / 2.0; }
    double centre_y() const { return (top + bottom) / 2.0; }
};

// Scans every pixel and widens the bounding box around those whose luma lies within [low, high];
// it counts nothing, so a few stray pixels in range can widen the box.
Area area_of(const DecodedPicture& picture, int low, int high) {
    Area area;
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            const int luma = picture.y_at(x, y);
            if (luma < low || luma > high) continue;
            area.left = std::min(area.left, x);
            area.right = std::max(area.right, x);
            area.top = std::min(area.top, y);
            area.bottom = std::max(area.bottom, y);
        }
    }
    return area;
}

enum class Bands { None, AboveAndBelow, AtTheSides };

TEST(ShapedSources, ACircleStaysACircleAndStandsUpright) {
    const struct {
        const SourceClip& source;
        int file_format;
        const char* size;
        int width, height;
        Bands bands;
    } cases[] = {
        {PAL_WIDE, FILE_FORMAT_MP4, "640 x 360", 640, 360, Bands::None},
        {PAL_WIDE, FILE_FORMAT_3GPP, "176 x 144 QCIF", 176, 144, Bands::AboveAndBelow},
        {PHONE_90, FILE_FORMAT_MP4, "640 x 360", 360, 640, Bands::None},
        {PHONE_90, FILE_FORMAT_3GPP, "176 x 144 QCIF", 176, 144, Bands::AtTheSides},
    };
    TempDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.source.name) + " into " + c.size);
        const ConversionJob job = job_for(settings_for(c.file_format, c.size, dir.path()), c.source);
        const ProcessResult run = run_cvtr({job.tokens.begin() + 1, job.tokens.end()});
        ASSERT_EQ(run.status, 0) << run.err;
        const MediaSummary media = read_back(job.engine_output_path);
        ASSERT_FALSE(media.streams.empty()) << media.error;
        const AVRational shown_aspect = media.streams[0].sample_aspect;
        // The stored pixel aspect must be square, or 0 when none is stored, so players show the
        // picture as encoded.
        EXPECT_TRUE(shown_aspect.num == shown_aspect.den || shown_aspect.num == 0)
            << shown_aspect.num << ":" << shown_aspect.den;

        const DecodedPicture picture = decode_picture(job.engine_output_path, 0.1);
        // A rotated phone clip made into MP4 comes out 360 x 640, not the 640 x 360 that was
        // chosen.
        ASSERT_EQ(picture.width, c.width);
        ASSERT_EQ(picture.height, c.height);
        // The disc is white, the corner mark dark grey, the bands black, the rest mid grey.
        const Area disc = area_of(picture, 200, 255);
        const Area mark = area_of(picture, 40, 90);
        ASSERT_FALSE(disc.empty());
        ASSERT_FALSE(mark.empty());
        // The disc is round if its box is as wide as it is tall, within 3 pixels or 4 % of its
        // height, whichever is larger; a disc 150 rows tall may differ by 6.
        EXPECT_NEAR(disc.width(), disc.height(), std::max(3.0, 0.04 * disc.height()));
        // Centred within 2 pixels of the picture's middle, for example (640 - 1) / 2 = 319.5.
        EXPECT_NEAR(disc.centre_x(), (c.width - 1) / 2.0, 2.0);
        EXPECT_NEAR(disc.centre_y(), (c.height - 1) / 2.0, 2.0);
        // Upright: the mark is in the top left corner of the picture.
        EXPECT_LT(mark.right, disc.left);
        EXPECT_LT(mark.bottom, disc.top);

        // Luma is sampled one pixel in from each edge, on the middle row and middle column; below
        // 30 counts as a black band. Bands must appear exactly where the case expects them and
        // nowhere else.
        const int middle_x = c.width / 2, middle_y = c.height / 2;
        const bool bands_above = c.bands == Bands::AboveAndBelow, bands_beside = c.bands == Bands::AtTheSides;
        EXPECT_EQ(picture.y_at(middle_x, 1) < 30, bands_above);
        EXPECT_EQ(picture.y_at(middle_x, c.height - 2) < 30, bands_above);
        EXPECT_EQ(picture.y_at(1, middle_y) < 30, bands_beside);
        EXPECT_EQ(picture.y_at(c.width - 2, middle_y) < 30, bands_beside);
    }
}

}  // namespace
