/*
 * Checks the planning layer from picture arithmetic up to whole jobs: fit_picture turns settings
 * and a source shape into a scaled size with pad and crop bands, job_tokens turns that into the
 * engine's argument list, and build_jobs combines settings with ticked source rows into jobs
 * carrying tokens, a spaceless engine_output_path, a final_path and an expected frame count. The
 * picture tests pin exact numbers for the 3GP formats and for MP4, where the frame may turn
 * portrait and in LetterBox is the picture itself. Smaller tests cover H.264 level choice,
 * frame-rate limits, output names and extensions, duration parsing, and how build_jobs keeps clear
 * of other jobs, of sources and of files already in the output folder. Tests that build jobs write
 * real clips and folders inside a TempDir.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <tuple>

#include "planning/command_builder.h"
#include "planning/h264_level.h"
#include "fixtures.h"
#include "temp_dir.h"

namespace {

namespace fs = std::filesystem;

// Only the size index and zoom mode are set; the file format stays at its default, which the
// worked example below shows to be 3GP.
ConversionSettings settings_for(int picture_size, ZoomMode mode) {
    ConversionSettings settings;
    settings.picture_size = picture_size;
    settings.zoom_mode = mode;
    return settings;
}

// width and height are the "-s" size the engine scales to; pad is the band added at top and at
// bottom, crop the columns removed at left and at right, each counted once per side.
struct FitCase {
    int source_width, source_height;
    int picture_size;
    ZoomMode mode;
    int width, height, pad, crop;
};

TEST(FitPicture, ZoomTable) {
    // Indexes into the default format's size list, whose targets the cases show: 128x96, 176x144,
    // 352x288 and 320x240.
    constexpr int SUBQCIF = 0, QCIF = 1, CIF = 2, QVGA = 3;
    using enum ZoomMode;
    // Worked: 640x480 into 176x144 LetterBox scales to 176 wide and 176*3/4 = 132 high, padding
    // (144 − 132)/2 = 6 above and below; Pan & Scan scales to 144 high and 192 wide, cropping (192
    // − 176)/2 = 8 on each side.
    const FitCase cases[] = {
        {640, 480, QCIF, LetterBox, 176, 132, 6, 0},
        {640, 480, QCIF, PanAndScan, 192, 144, 0, 8},
        {640, 480, SUBQCIF, LetterBox, 128, 96, 0, 0},
        {640, 480, SUBQCIF, PanAndScan, 128, 96, 0, 0},
        {640, 480, SUBQCIF, Stretch, 128, 96, 0, 0},
        {720, 576, QCIF, LetterBox, 176, 140, 2, 0},
        {720, 576, QCIF, PanAndScan, 180, 144, 0, 2},
        // An odd band (5 rows, 2.39:1 likewise) would make the picture two rows taller than its
        // target: the exact fit takes the nearest height whose bands are even.
        {720, 480, SUBQCIF, LetterBox, 128, 84, 6, 0},
        {1280, 720, QCIF, LetterBox, 176, 100, 22, 0},
        // Likewise two columns narrower: the exact fit cuts 4:3 out of the source itself.
        {1280, 720, SUBQCIF, PanAndScan, 448, 96, 0, 160},
        {854, 480, QCIF, LetterBox, 176, 100, 22, 0},
        {352, 288, QCIF, LetterBox, 176, 144, 0, 0},
        {352, 288, CIF, PanAndScan, 352, 288, 0, 0},
        {480, 640, QCIF, Stretch, 176, 144, 0, 0},
        {1280, 720, CIF, Stretch, 352, 288, 0, 0},
        {640, 480, QVGA, LetterBox, 320, 240, 0, 0},
        {1280, 720, QVGA, LetterBox, 320, 180, 30, 0},
        {1280, 720, QVGA, PanAndScan, 640, 240, 0, 160},
        // Narrower than 4:3: bands at the sides, or rows cut (see NarrowSourcesIn3gp... below).
        {720, 576, QVGA, LetterBox, 300, 240, 0, 0},
        {352, 288, QVGA, PanAndScan, 320, 264, 0, 0},
        {480, 640, QVGA, Stretch, 320, 240, 0, 0},
        // Unknown source size (the probe found no picture): the target as it is.
        {0, 0, QCIF, LetterBox, 176, 144, 0, 0},
        {640, 0, QCIF, PanAndScan, 176, 144, 0, 0},
    };
    // Modes print as their underlying integer so each failure names its row.
    for (const FitCase& c : cases) {
        const FittedPicture fitted = fit_picture(settings_for(c.picture_size, c.mode), c.source_width, c.source_height);
        const std::string label = std::to_string(c.source_width) + "x" + std::to_string(c.source_height) + " size " +
                                  std::to_string(c.picture_size) + " mode " + std::to_string(static_cast<int>(c.mode));
        EXPECT_EQ(fitted.width, c.width) << label;
        EXPECT_EQ(fitted.height, c.height) << label;
        EXPECT_EQ(fitted.pad, c.pad) << label;
        EXPECT_EQ(fitted.crop, c.crop) << label;
    }
}

TEST(FitPicture, ExtremeShapesStayEvenAndFinite) {
    // A 2000000000x1 source must not overflow: CIF Pan & Scan still gives an even, positive width
    // and an even crop, and QCIF LetterBox still fills exactly 144 rows.
    const FittedPicture wide = fit_picture(settings_for(2, ZoomMode::PanAndScan), 2000000000, 1);
    EXPECT_EQ(wide.width % 2, 0);
    EXPECT_GT(wide.width, 0);
    EXPECT_EQ(wide.crop % 2, 0);
    const FittedPicture letterbox = fit_picture(settings_for(1, ZoomMode::LetterBox), 2000000000, 1);
    EXPECT_EQ(letterbox.height + 2 * letterbox.pad, 144);
}

// Adds the bands for the other axis: pad_left_right columns added at each side and crop_top_bottom
// rows removed at top and at bottom.
struct Mp4FitCase {
    int source_width, source_height;
    const char* target;
    ZoomMode mode;
    int width, height, pad, crop, pad_left_right, crop_top_bottom;
};

TEST(FitPicture, Mp4FramesAreTheirTargetOrInLetterBoxThePicture) {
    using enum ZoomMode;
    // Worked: 4:3 into 1280x720 Pan & Scan scales to 1280x840 and removes 60 rows at top and
    // bottom, 840 − 120 = 720; the portrait 720x1280 source, forced landscape, scales to 640x1232
    // and loses 436 rows at each end to leave 360.
    const Mp4FitCase cases[] = {
        // 4:3 into 16:9: LetterBox writes the picture without bands, Pan & Scan takes source rows off.
        {640, 480, "1280 x 720", LetterBox, 960, 720, 0, 0, 0, 0},
        {640, 480, "1280 x 720", PanAndScan, 1280, 840, 0, 0, 0, 60},
        {640, 480, "854 x 480", LetterBox, 640, 480, 0, 0, 0, 0},
        {720, 576, "640 x 360", PanAndScan, 640, 528, 0, 0, 0, 84},
        // 16:9 into 4:3: the picture as wide as the target, or source columns taken off.
        {1280, 720, "320 x 240", LetterBox, 320, 180, 0, 0, 0, 0},
        {1280, 720, "480 x 360", LetterBox, 480, 270, 0, 0, 0, 0},
        {1280, 720, "320 x 240", PanAndScan, 640, 240, 0, 160, 0, 0},
        // Portrait phone recordings.
        {480, 640, "1280 x 720", LetterBox, 540, 720, 0, 0, 0, 0},
        {480, 640, "320 x 240", LetterBox, 180, 240, 0, 0, 0, 0},
        {720, 1280, "640 x 360", PanAndScan, 640, 1232, 0, 0, 0, 436},
        // Same shape (ratios print the same), Stretch, and an unknown size: no bands.
        {1920, 1080, "854 x 480", LetterBox, 854, 480, 0, 0, 0, 0},
        {640, 480, "480 x 360", PanAndScan, 480, 360, 0, 0, 0, 0},
        {640, 480, "1280 x 720", Stretch, 1280, 720, 0, 0, 0, 0},
        {0, 0, "640 x 360", LetterBox, 640, 360, 0, 0, 0, 0},
    };
    for (const Mp4FitCase& c : cases) {
        ConversionSettings settings;
        apply_file_format(settings, FILE_FORMAT_MP4);
        settings.picture_size = picture_size_choices(FILE_FORMAT_MP4).index_of(c.target);
        settings.zoom_mode = c.mode;
        // Forced landscape, so the portrait sources are fitted into the landscape target rather
        // than a turned one.
        settings.orientation = Orientation::AlwaysLandscape;
        const FittedPicture fitted = fit_picture(settings, c.source_width, c.source_height);
        const std::string label = std::to_string(c.source_width) + "x" + std::to_string(c.source_height) + " into " +
                                  c.target + " mode " + std::to_string(static_cast<int>(c.mode));
        EXPECT_EQ(fitted.width, c.width) << label;
        EXPECT_EQ(fitted.height, c.height) << label;
        EXPECT_EQ(fitted.pad, c.pad) << label;
        EXPECT_EQ(fitted.crop, c.crop) << label;
        EXPECT_EQ(fitted.pad_left_right, c.pad_left_right) << label;
        EXPECT_EQ(fitted.crop_top_bottom, c.crop_top_bottom) << label;
        // What the engine makes of the options: the bands are taken off "-s" and added around it.
        const PictureTarget target = c.mode == LetterBox ? PictureTarget{c.width, c.height, "", 0.0}
                                                         : picture_target(settings.picture_size, FILE_FORMAT_MP4);
        // The engine scales to "-s", removes the crops and adds the pads, so these sums must land
        // exactly on the frame.
        EXPECT_EQ(fitted.width - 2 * fitted.crop + 2 * fitted.pad_left_right, target.width) << label;
        EXPECT_EQ(fitted.height - 2 * fitted.crop_top_bottom + 2 * fitted.pad, target.height) << label;
        for (int band : {fitted.width, fitted.height, fitted.pad, fitted.crop, fitted.pad_left_right, fitted.crop_top_bottom})
            EXPECT_EQ(band % 2, 0) << label;
        // Each crop must leave part of the source; the max with 1 keeps the bound meaningful for
        // the unknown 0x0 source, whose crops must then be 0.
        EXPECT_LT(2 * fitted.crop, std::max(c.source_width, 1)) << label;
        EXPECT_LT(2 * fitted.crop_top_bottom, std::max(c.source_height, 1)) << label;
    }
}

// Uses the default MP4 size; 2000000x2 and 2x2000000 are shapes far outside any target.
TEST(FitPicture, Mp4ExtremeShapesKeepAPicture) {
    ConversionSettings settings;
    apply_file_format(settings, FILE_FORMAT_MP4);
    for (ZoomMode mode : {ZoomMode::LetterBox, ZoomMode::PanAndScan}) {
        for (const auto& [w, h] : {std::pair{2000000, 2}, std::pair{2, 2000000}}) {
            settings.zoom_mode = mode;
            const FittedPicture fitted = fit_picture(settings, w, h);
            // The frame: the target, or in LetterBox the picture's own shape inside it.
            const PictureTarget target = fitted_target(settings, fitted);
            // Whatever the extreme shape, the crops leave a picture, the bands add up to
            // fitted_target's frame, and that frame fits inside the target chosen for the job and
            // touches it on at least one side.
            EXPECT_GT(fitted.width - 2 * fitted.crop, 0);
            EXPECT_GT(fitted.height - 2 * fitted.crop_top_bottom, 0);
            EXPECT_EQ(fitted.width - 2 * fitted.crop + 2 * fitted.pad_left_right, target.width);
            EXPECT_EQ(fitted.height - 2 * fitted.crop_top_bottom + 2 * fitted.pad, target.height);
            const PictureTarget chosen = job_picture_target(settings, square_picture(w, h));
            EXPECT_TRUE(target.width <= chosen.width && target.height <= chosen.height);
            EXPECT_TRUE(target.width == chosen.width || target.height == chosen.height);
        }
    }
}

// Sources from 1:4 to 4:1 as players show them, with square and with non-square pixels.
struct ShapeCase {
    // The shape is width, height, then pixel aspect as numerator and denominator: PAL 16:9 shows
    // 720*64/45 = 1024 by 576, HDV 1440*4/3 = 1920 by 1080, and the last one 640 by 1280.
    const char* name;
    PictureShape shape;
};
const ShapeCase SHAPES[] = {
    {"1:4", square_picture(480, 1920)},   {"9:16", square_picture(1080, 1920)}, {"3:4", square_picture(480, 640)},
    {"1:1", square_picture(720, 720)},    {"4:3", square_picture(640, 480)},    {"16:9", square_picture(1280, 720)},
    {"2.39:1", square_picture(1920, 804)}, {"4:1", square_picture(1920, 480)},
    {"PAL 16:9", {720, 576, 64, 45}},     {"PAL 4:3", {720, 576, 16, 15}},     {"NTSC 16:9", {720, 480, 40, 33}},
    {"HDV", {1440, 1080, 4, 3}},          {"portrait, wide pixels", {480, 1280, 4, 3}},
};

// The value after `option` in the tokens, or "" when the option is not there.
std::string value_after(const std::vector<std::string>& tokens, const std::string& option) {
    // The empty result is what the 3GP checks below expect for the options those lists leave out.
    const auto found = std::find(tokens.begin(), tokens.end(), option);
    return found == tokens.end() || found + 1 == tokens.end() ? std::string() : *(found + 1);
}

// Every combination of format, size, zoom mode, orientation and shape is run, so the checks hold
// beyond the pinned cases.
TEST(FitPicture, EveryShapeFillsItsTargetAtTheShapeItShows) {
    for (int format : {FILE_FORMAT_3GPP, FILE_FORMAT_MP4}) {
        for (int size = 0; size < static_cast<int>(picture_size_choices(format).items.size()); ++size) {
            for (ZoomMode mode : {ZoomMode::LetterBox, ZoomMode::PanAndScan, ZoomMode::Stretch}) {
                for (Orientation orientation : {Orientation::SameAsSource, Orientation::AlwaysLandscape}) {
                    for (const ShapeCase& c : SHAPES) {
                        ConversionSettings settings;
                        apply_file_format(settings, format);
                        settings.picture_size = size;
                        settings.zoom_mode = mode;
                        settings.orientation = orientation;
                        SCOPED_TRACE(std::string(c.name) + " into " + picture_size_choices(format).items[size] + " mode " +
                                     std::to_string(static_cast<int>(mode)) + " orientation " +
                                     std::to_string(static_cast<int>(orientation)));
                        // job_picture_target is the target for this shape; coded_width and
                        // coded_height are what the engine writes after scaling, cropping and
                        // padding.
                        const PictureTarget target = job_picture_target(settings, c.shape);
                        const FittedPicture fitted = fit_picture(settings, c.shape);
                        const int coded_width = fitted.width - 2 * fitted.crop + 2 * fitted.pad_left_right;
                        const int coded_height = fitted.height - 2 * fitted.crop_top_bottom + 2 * fitted.pad;
                        const double ratio = c.shape.display_ratio();
                        // Only MP4 with SameAsSource turns portrait, and only for shapes shown
                        // narrower than 0.995, so a 1:1 source stays landscape.
                        const bool portrait_file = format == FILE_FORMAT_MP4 && orientation == Orientation::SameAsSource &&
                                                   ratio < 0.995;
                        EXPECT_EQ(fitted.portrait, portrait_file);
                        EXPECT_EQ(target.height > target.width, portrait_file);
                        // An MP4 frame in LetterBox is the picture, inside the target and
                        // spanning one of its sides; every other frame is the target.
                        if (format == FILE_FORMAT_MP4 && mode == ZoomMode::LetterBox) {
                            EXPECT_TRUE(coded_width == target.width || coded_height == target.height);
                            EXPECT_LE(coded_width, target.width);
                            EXPECT_LE(coded_height, target.height);
                            // An MP4 LetterBox frame never carries padding on any side.
                            EXPECT_EQ(fitted.pad + fitted.pad_left_right, 0);
                        } else {
                            EXPECT_EQ(coded_width, target.width);
                            EXPECT_EQ(coded_height, target.height);
                        }
                        // The 3GP formats' own arithmetic for square-pixel sources wider than
                        // their target crops the scaled picture, not the source.
                        const bool fixed_arithmetic = format != FILE_FORMAT_MP4 && c.shape.square_pixels() && ratio > target.ratio;
                        for (int band : {fitted.width, fitted.height, fitted.pad, fitted.crop, fitted.pad_left_right,
                                         fitted.crop_top_bottom})
                            EXPECT_EQ(band % 2, 0);
                        EXPECT_LT(2 * fitted.crop, c.shape.width);
                        EXPECT_LT(2 * fitted.crop_top_bottom, c.shape.height);
                        // A circle stays a circle: what is kept of the source shows at the shape
                        // of the picture it becomes, but for the even sizes (2 pixels of the
                        // picture's shorter side) and 1 per cent.
                        if (mode != ZoomMode::Stretch && !fixed_arithmetic) {
                            // kept is the shown ratio of the source area left after cropping,
                            // counting pixel aspect; shown is the ratio of the scaled picture
                            // before padding. A 1080x1920 source fitted to 404x720 gives 0.5611
                            // against 0.5625, well inside 1 per cent.
                            const double kept = (c.shape.width - 2 * fitted.crop) * c.shape.pixel_aspect() /
                                                (c.shape.height - 2 * fitted.crop_top_bottom);
                            const int picture_width = fitted.width - 2 * fitted.crop;
                            const int picture_height = fitted.height - 2 * fitted.crop_top_bottom;
                            const double shown = static_cast<double>(picture_width) / picture_height;
                            EXPECT_NEAR(shown / kept, 1.0, std::max(0.01, 2.001 / std::min(picture_width, picture_height)));
                        }
                        // The job asks the engine for exactly these numbers.
                        const std::vector<std::string> tokens = job_tokens(settings, "/in.avi", fitted, "/o");
                        EXPECT_EQ(value_after(tokens, "-s"), std::to_string(fitted.width) + "x" + std::to_string(fitted.height));
                        EXPECT_EQ(value_after(tokens, "-padtop"), std::to_string(fitted.pad));
                        EXPECT_EQ(value_after(tokens, "-cropleft"), std::to_string(fitted.crop));
                        // MP4 lists every band; the 3GP lists carry "-padleft" and "-croptop" only
                        // when that band is not zero, so value_after must then find nothing.
                        const bool all_bands = format == FILE_FORMAT_MP4;
                        EXPECT_EQ(value_after(tokens, "-padleft"), all_bands || fitted.pad_left_right
                                                                        ? std::to_string(fitted.pad_left_right) : "");
                        EXPECT_EQ(value_after(tokens, "-croptop"), all_bands || fitted.crop_top_bottom
                                                                         ? std::to_string(fitted.crop_top_bottom) : "");
                        // "-aspect" always names the coded frame.
                        EXPECT_EQ(value_after(tokens, "-aspect"),
                                  std::to_string(coded_width) + ":" + std::to_string(coded_height));
                    }
                }
            }
        }
    }
}

// The picture part of a job's arguments, from "-s" to the "-aspect" value.
std::string picture_arguments(const ConversionSettings& settings, const PictureShape& shape) {
    // Unlike the helper in the black-bar tests, "-aspect" is searched from the start of the
    // tokens; if it is missing, the range runs to the end.
    const std::vector<std::string> tokens = job_tokens(settings, "/in.avi", fit_picture(settings, shape), "/o");
    const auto from = std::find(tokens.begin(), tokens.end(), "-s");
    const auto to = std::find(tokens.begin(), tokens.end(), "-aspect");
    return join_arguments(std::vector<std::string>(from, to == tokens.end() ? to : to + 2));
}

TEST(JobTokens, NarrowSourcesIn3gpGetBandsAtTheSidesOrLoseTopAndBottom) {
    const struct {
        PictureShape shape;
        ZoomMode mode;
        const char* arguments;
    } cases[] = {
        {square_picture(480, 640), ZoomMode::LetterBox,
         "-s?108x144?-padtop?0?-padbottom?0?-padleft?34?-padright?34?-cropleft?0?-cropright?0?-aspect?176:144"},
        {square_picture(480, 640), ZoomMode::PanAndScan,
         "-s?176x388?-padtop?0?-padbottom?0?-cropleft?0?-cropright?0?-croptop?122?-cropbottom?122?-aspect?176:144"},
        {square_picture(480, 640), ZoomMode::Stretch,
         "-s?176x144?-padtop?0?-padbottom?0?-cropleft?0?-cropright?0?-aspect?176:144"},
        // Shown 16:9 (PAL with wide pixels): letterboxed like a square-pixel 16:9 source.
        {{720, 576, 64, 45}, ZoomMode::LetterBox,
         "-s?176x100?-padtop?22?-padbottom?22?-cropleft?0?-cropright?0?-aspect?176:144"},
        // Its sides cut in its own pixels: 112 of 720 each side leave 496, shown at 11:9.
        {{720, 576, 64, 45}, ZoomMode::PanAndScan,
         "-s?400x144?-padtop?0?-padbottom?0?-cropleft?112?-cropright?112?-aspect?176:144"},
        // A square-pixel landscape source keeps the fixed arithmetic.
        {square_picture(640, 480), ZoomMode::PanAndScan,
         "-s?192x144?-padtop?0?-padbottom?0?-cropleft?8?-cropright?8?-aspect?176:144"},
    };
    // Worked: 480x640 LetterBox scales to 144 high and 144*3/4 = 108 wide, padded (176 − 108)/2 =
    // 34 each side; Pan & Scan keeps 176 wide and removes 122 rows at each end of the 388, leaving
    // 144; Stretch ignores the shape.
    for (const auto& c : cases) {
        ConversionSettings settings;
        settings.zoom_mode = c.mode;
        EXPECT_EQ(picture_arguments(settings, c.shape), c.arguments);
        // The 3GPP2 container must give exactly the same picture arguments.
        settings.file_format = FILE_FORMAT_3GPP2;
        EXPECT_EQ(picture_arguments(settings, c.shape), c.arguments);
    }
}

TEST(JobTokens, Mp4KeepsPortraitSourcesPortraitUnlessAskedForLandscape) {
    constexpr Orientation SAME = Orientation::SameAsSource, LANDSCAPE = Orientation::AlwaysLandscape;
    const struct {
        PictureShape shape;
        Orientation orientation;
        const char* size;
        const char* arguments;
    } cases[] = {
        {square_picture(1080, 1920), SAME, "1280 x 720", "-level?31?-s?720x1280?-padtop?0?-padbottom?0?-padleft?0?-padright?0"
                                                         "?-cropleft?0?-cropright?0?-croptop?0?-cropbottom?0?-aspect?720:1280"},
        {square_picture(1080, 1920), LANDSCAPE, "1280 x 720", "-level?30?-s?404x720?-padtop?0?-padbottom?0?-padleft?0?-padright?0"
                                                              "?-cropleft?0?-cropright?0?-croptop?0?-cropbottom?0?-aspect?404:720"},
        {square_picture(1080, 1920), SAME, "854 x 480", "-level?31?-s?480x854?-padtop?0?-padbottom?0?-padleft?0?-padright?0"
                                                        "?-cropleft?0?-cropright?0?-croptop?0?-cropbottom?0?-aspect?480:854"},
        {square_picture(480, 640), SAME, "1280 x 720", "-level?31?-s?720x960?-padtop?0?-padbottom?0?-padleft?0?-padright?0"
                                                       "?-cropleft?0?-cropright?0?-croptop?0?-cropbottom?0?-aspect?720:960"},
        // Shown 16:9 and 1:1 sources stay landscape.
        {{720, 576, 64, 45}, SAME, "1280 x 720", "-level?31?-s?1280x720?-padtop?0?-padbottom?0?-padleft?0?-padright?0"
                                                 "?-cropleft?0?-cropright?0?-croptop?0?-cropbottom?0?-aspect?1280:720"},
        {square_picture(720, 720), SAME, "1280 x 720", "-level?31?-s?720x720?-padtop?0?-padbottom?0?-padleft?0?-padright?0"
                                                       "?-cropleft?0?-cropright?0?-croptop?0?-cropbottom?0?-aspect?720:720"},
    };
    // Worked: 1080x1920 keeps its 9:16 in a turned 720x1280; forced landscape it gets
    // 720*1080/1920 = 405, made 404, at level 30; 480x640 fills 960 rows at 720 wide; the PAL
    // source shows 16:9 and 1:1 is not under 0.995, so both stay landscape.
    for (const auto& c : cases) {
        ConversionSettings settings;
        apply_file_format(settings, FILE_FORMAT_MP4);
        apply_picture_size(settings, picture_size_choices(FILE_FORMAT_MP4).index_of(c.size));
        settings.frame_rate = frame_rate_choices(FILE_FORMAT_MP4).index_of("30 (NTSC)");
        settings.orientation = c.orientation;
        const std::vector<std::string> tokens = job_tokens(settings, "/in.mp4", fit_picture(settings, c.shape), "/o");
        // The range starts at "-level", which precedes "-s", so the level chosen for the frame is
        // checked along with it.
        const auto from = std::find(tokens.begin(), tokens.end(), "-level");
        const auto to = std::find(tokens.begin(), tokens.end(), "-aspect");
        // Asserted first, since "to + 2" is only valid when "-aspect" was found.
        ASSERT_NE(to, tokens.end());
        EXPECT_EQ(join_arguments(std::vector<std::string>(from, to + 2)), c.arguments);
    }
    // The 3GP formats stay landscape.
    ConversionSettings settings;
    // Default settings are 3GP, which keep the 176-wide landscape target even for a portrait
    // source.
    EXPECT_EQ(job_picture_target(settings, square_picture(1080, 1920)).width, 176);
}

TEST(JobTokens, SameAsSourceKeepsAtMostSixtyFramesASecond) {
    const struct {
        SourceFrameRate source;
        const char* rate;
        int frames_in_ten_seconds;
        int level;  // at 1280 x 720
    } cases[] = {
        {{30000, 1001}, "30000/1001", 299, 31}, {{50, 1}, "50", 500, 32},   {{60, 1}, "60", 600, 32},
        {{120000, 1001}, "60000/1001", 599, 32}, {{120, 1}, "60", 600, 32},  {{100, 1}, "50", 500, 32},
        {{90, 1}, "45", 450, 32},               {{144, 1}, "48", 480, 32},  {{200, 1}, "50", 500, 32},
        {{240, 1}, "60", 600, 32},
    };
    // The cases fit one rule: a rate above 60 is divided by the smallest whole number that brings
    // it to 60 or below, so 144/3 = 48, 200/4 = 50 and 90/2 = 45. Frame counts truncate: 10 s at
    // 30000/1001 is 299.7, counted as 299.
    ConversionSettings settings;
    apply_file_format(settings, FILE_FORMAT_MP4);
    settings.frame_rate = FRAME_RATE_SAME_AS_SOURCE;
    // One fitted 1280x720 picture serves every rate, so only "-r" and "-level" change between
    // cases.
    const FittedPicture picture = fit_picture(settings, 1280, 720);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.source.numerator) + "/" + std::to_string(c.source.denominator));
        // The source rate goes in as the last argument; with SameAsSource, "-r" is derived from
        // it.
        const std::vector<std::string> tokens = job_tokens(settings, "/in.mp4", picture, "/o.mp4", c.source);
        EXPECT_EQ(value_after(tokens, "-r"), c.rate);
        EXPECT_EQ(value_after(tokens, "-level"), std::to_string(c.level));
        EXPECT_EQ(expected_frame_count(settings, "00:00:10", c.source), c.frames_in_ten_seconds);
    }
}

TEST(H264Level, LowestLevelThatHoldsThePicture) {
    // Levels are written as in the H.264 tables, 30 for 3.0. The bounds are macroblock rates:
    // 854x480 is 54x30 = 1620 macroblocks, and 25 a second is 40500, exactly level 3.0's limit,
    // while 30 a second needs 3.1; 1280x720 at 30 is 3600*30 = 108000, exactly 3.1.
    const std::tuple<int, int, double, int> cases[] = {
        {320, 240, 30, 30},   {640, 360, 30, 30},  {854, 480, 25, 30}, {854, 480, 30, 31},
        {1280, 720, 30, 31},  {1280, 720, 50, 32}, {1280, 720, 60, 32}, {1280, 720, 120, 42},
        {1280, 720, 240, 51}, {4096, 2304, 120, 52},
    };
    for (const auto& [width, height, rate, level] : cases)
        EXPECT_EQ(h264_level(width, height, rate), level) << width << "x" << height << "@" << rate;
}

TEST(OutputExtension, OnePerFileFormat) {
    // One settings object serves every case; only file_format changes.
    ConversionSettings settings;
    const std::pair<int, const char*> cases[] = {
        {FILE_FORMAT_3GPP, ".3gp"}, {FILE_FORMAT_3GPP2, ".3g2"}, {FILE_FORMAT_MP4, ".mp4"}};
    for (const auto& [format, extension] : cases) {
        settings.file_format = format;
        EXPECT_EQ(output_extension(settings), extension);
    }
}

TEST(OutputTitle, KeepsTheWholeNameWithoutItsLastExtension) {
    // Only the last extension of the last path component goes: dots in folder names are ignored, a
    // name starting with a dot keeps it, a trailing dot is dropped, and ".." stays as it is.
    const std::pair<const char*, const char*> cases[] = {
        {"/videos/Summer Trip.avi", "Summer Trip"},
        {"/videos/Summer.Trip.avi", "Summer.Trip"},
        {"/videos/short_0.5s.mp4", "short_0.5s"},
        {"/videos/trip.part1.mov", "trip.part1"},
        {"/videos/clip", "clip"},
        {"/videos.d/clip", "clip"},
        {"/videos/clip.", "clip"},
        {"/videos/.hidden.avi", ".hidden"},
        {"/videos/.hidden", ".hidden"},
        {"/videos/..", ".."},
        {"relative.mpg", "relative"},
        {"/a.b/c d.e.f", "c d.e"},
    };
    for (const auto& [path, title] : cases) EXPECT_EQ(output_title(path), title) << path;
}

TEST(DurationSeconds, ReadsFieldsAsAtoiDoes) {
    // Fields are read hours first, each as atoi would read it: leading space skipped, digits up to
    // the first non-digit, 0 for none. " 1:2x:3" is 1 h 2 min 3 s = 3723; "1:30" is 1 h 30 min =
    // 5400; a total beyond int range stops at 2147483647.
    const std::pair<const char*, int> cases[] = {
        {"00:01:30", 90},
        {"01:02:03", 3723},
        {"100:00:00", 360000},
        {"--:--:--", 0},
        {"", 0},
        {"garbage", 0},
        {" 1:2x:3", 3723},
        {"1:30", 5400},
        {"9999999:59:59", 2147483647},
    };
    for (const auto& [text, seconds] : cases) EXPECT_EQ(duration_seconds(text), seconds) << '"' << text << '"';
}

TEST(FolderPrefix, AddsOneSlash) {
    // A slash is added only when the folder does not already end with one, so "/" stays "/".
    EXPECT_EQ(folder_prefix("/out"), "/out/");
    EXPECT_EQ(folder_prefix("/out/"), "/out/");
    EXPECT_EQ(folder_prefix("/"), "/");
}

TEST(JobTokens, VolumeEndsAndFrameRates) {
    ConversionSettings settings;
    // Width and height only, with every band zero.
    const FittedPicture picture{176, 144, 0, 0};
    // Unlike the file's value_after, this one reports "(missing)", so an absent option cannot pass
    // as an empty value.
    const auto value_after = [](const std::vector<std::string>& tokens, const std::string& option) {
        for (size_t i = 0; i + 1 < tokens.size(); ++i)
            if (tokens[i] == option) return tokens[i + 1];
        return std::string("(missing)");
    };
    // In these cases "-vol" is 256 plus the volume setting: 256 − 200 = 56 and 256 + 200 = 456.
    settings.volume = -200;
    EXPECT_EQ(value_after(job_tokens(settings, "/in.avi", picture, "/o.3gp"), "-vol"), "56");
    settings.volume = 200;
    EXPECT_EQ(value_after(job_tokens(settings, "/in.avi", picture, "/o.3gp"), "-vol"), "456");
    // frame_rate is an index into the rate choices, not a rate: index 9 gives "30" and index 42
    // gives "15", the rate the default job writes.
    settings.frame_rate = 9;
    EXPECT_EQ(value_after(job_tokens(settings, "/in.avi", picture, "/o.3gp"), "-r"), "30");
    settings.frame_rate = 42;
    EXPECT_EQ(value_after(job_tokens(settings, "/in.avi", picture, "/o.3gp"), "-r"), "15");
}

// Loudness evened out follows the volume in both formats; off, the tokens are the ones the
// worked examples below pin.
TEST(JobTokens, LoudnessFollowsTheVolume) {
    const FittedPicture picture{176, 144, 0, 0};
    for (const int format : {FILE_FORMAT_3GPP, FILE_FORMAT_MP4}) {
        ConversionSettings settings;
        apply_file_format(settings, format);
        // Loudness at −20 must add "-loudness -20" right after "-vol 256" and before "-vcodec", in
        // both formats.
        settings.loudness = -20;
        const std::string joined = join_arguments(job_tokens(settings, "/in.avi", picture, "/o.3gp"));
        EXPECT_NE(joined.find("?-vol?256?-loudness?-20?-vcodec?"), std::string::npos) << joined;
    }
}

// A source of `width` x `height` with the given name in `dir`.
std::string make_source(const TempDir& dir, const std::string& name, int width = 160, int height = 120) {
    // Writes a real 0.2-second clip at dir/name, 160x120 unless given, so the jobs below are built
    // from files that exist.
    ClipSpec spec;
    spec.width = width;
    spec.height = height;
    spec.duration = 0.2;
    const std::string path = dir.file(name);
    make_clip(spec, path);
    return path;
}

TEST(BuildJobs, WorkedExample) {
    TempDir dir;
    const std::string source = make_source(dir, "Summer Trip.avi", 640, 480);
    ConversionSettings settings;
    settings.output_folder = dir.file("Phone Clips");

    // A row is the path, the duration text, a format label and the tick; only ticked rows become
    // jobs.
    const std::vector<ConversionJob> jobs = build_jobs(settings, {{source, "00:01:30", "AVI", true}});
    ASSERT_EQ(jobs.size(), 1u);
    const ConversionJob& job = jobs[0];
    const std::string out = dir.file("Phone Clips/SummerTrip.3gp");
    // 640x480 into QCIF LetterBox gives 176x132 with 6 rows padded each side, as in the zoom
    // table; the engine writes the spaceless "SummerTrip.3gp", and final_path is "Summer
    // Trip.3gp".
    EXPECT_EQ(job.arguments, "cvtr?-i?" + source +
                                 "?-acodec?libfaac?-profile?aac_low?-ar?22050?-ab?48k?-ac?2?-vol?256?-vcodec?mpeg4"
                                 "?-r?15?-b?200k?-s?176x132?-padtop?6?-padbottom?6?-cropleft?0?-cropright?0"
                                 "?-aspect?176:144?-y?" + out);
    // 35 tokens: the program name, "-i" and the source, then 15 option pairs, then "-y" and the
    // output; tokens[2] is the source path whole, space included.
    EXPECT_EQ(job.tokens.size(), 35u);
    EXPECT_EQ(job.tokens[2], source);
    EXPECT_EQ(job.tokens.back(), out);
    EXPECT_EQ(job.engine_output_path, out);
    EXPECT_EQ(job.final_path, dir.file("Phone Clips/Summer Trip.3gp"));
    // 90 seconds at 15 frames a second gives 1350.
    EXPECT_EQ(job.expected_frames, 1350);
    // build_jobs creates the output folder.
    EXPECT_TRUE(fs::is_directory(dir.file("Phone Clips")));
}

TEST(BuildJobs, AmrNbAudioPart) {
    TempDir dir;
    const std::string source = make_source(dir, "clip.avi");
    ConversionSettings settings;
    settings.output_folder = dir.path() + "/";
    apply_audio_format(settings, AUDIO_AMR_NB);

    const ConversionJob job = build_jobs(settings, {{source, "00:00:00", "AVI", true}}).at(0);
    EXPECT_NE(job.arguments.find("?-acodec?amr_nb?-ar?8000?-ab?12.200k?-ac?1?-vol?"), std::string::npos)
        << job.arguments;
    // 33 tokens: AMR-NB has no "-profile" pair, two tokens fewer than the worked example. The
    // folder's trailing slash gives no doubled slash in the paths, and a zero duration gives 0
    // expected frames.
    EXPECT_EQ(job.tokens.size(), 33u);
    EXPECT_EQ(job.engine_output_path, dir.file("clip.3gp"));
    EXPECT_EQ(job.final_path, job.engine_output_path);
    EXPECT_EQ(job.expected_frames, 0);
}

TEST(BuildJobs, TakesOnlyTickedRowsAndKeepsPathsWhole) {
    TempDir dir;
    const std::string odd = make_source(dir, "what? now & then.avi");
    const std::string other = make_source(dir, "other.avi");
    ConversionSettings settings;
    settings.output_folder = dir.file("out");

    const std::vector<ConversionJob> jobs =
        build_jobs(settings, {{other, "00:00:01", "", false}, {odd, "00:00:02", "", true}});
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0].tokens[2], odd);
    // The engine path drops the spaces but keeps "?" and "&"; the source token is the whole path.
    EXPECT_EQ(jobs[0].engine_output_path, dir.file("out/what?now&then.3gp"));
    EXPECT_EQ(jobs[0].final_path, dir.file("out/what? now & then.3gp"));
    // 2 seconds at 15 a second gives 30.
    EXPECT_EQ(jobs[0].expected_frames, 30);
    // No ticked row means no jobs.
    EXPECT_TRUE(build_jobs(settings, {{other, "", "", false}}).empty());
}

TEST(BuildJobs, NamesThatDifferOnlyAfterTheFirstDotGiveTwoFiles) {
    TempDir dir;
    const std::string part1 = make_source(dir, "trip.part1.mov");
    const std::string part2 = make_source(dir, "trip.part2.avi");
    const std::string short_clip = make_source(dir, "short_0.5s.mp4");
    ConversionSettings settings;
    settings.output_folder = dir.file("out");

    // Titles keep everything before the last dot, so trip.part1 and trip.part2 stay apart and
    // "short_0.5s" is not cut at its inner dot.
    const std::vector<ConversionJob> jobs =
        build_jobs(settings, {{part1, "", "", true}, {part2, "", "", true}, {short_clip, "", "", true}});
    ASSERT_EQ(jobs.size(), 3u);
    EXPECT_EQ(jobs[0].final_path, dir.file("out/trip.part1.3gp"));
    EXPECT_EQ(jobs[1].final_path, dir.file("out/trip.part2.3gp"));
    EXPECT_EQ(jobs[2].final_path, dir.file("out/short_0.5s.3gp"));
    // With no spaces in the name, the engine path and the final path agree.
    EXPECT_EQ(jobs[2].tokens.back(), dir.file("out/short_0.5s.3gp"));
}

TEST(BuildJobs, NeverLetsTwoJobsOrASourceShareAnOutput) {
    TempDir dir;
    const std::string part1 = make_source(dir, "clip.avi");
    const std::string part2 = make_source(dir, "clip.mpg");
    const std::string spaced = make_source(dir, "clip 2.avi");
    const std::string inside = make_source(dir, "phone.3gp");
    ConversionSettings settings;
    settings.output_folder = dir.path();

    // clip.avi and clip.mpg both want clip.3gp, so the second gets "(2)", spaceless in the engine
    // path and spaced in the final path; phone.3gp sits in the output folder, so its job would
    // write over its own source and also takes "(2)".
    const std::vector<ConversionJob> jobs = build_jobs(settings, {{part1, "", "", true},
                                                                  {part2, "", "", true},
                                                                  {inside, "", "", true},
                                                                  {spaced, "", "", true}});
    ASSERT_EQ(jobs.size(), 4u);
    EXPECT_EQ(jobs[0].final_path, dir.file("clip.3gp"));
    EXPECT_EQ(jobs[1].engine_output_path, dir.file("clip(2).3gp"));
    EXPECT_EQ(jobs[1].final_path, dir.file("clip (2).3gp"));
    EXPECT_EQ(jobs[2].final_path, dir.file("phone (2).3gp"));
    EXPECT_EQ(jobs[2].engine_output_path, dir.file("phone(2).3gp"));
    // "clip 2" would be written as "clip2.3gp" and renamed "clip 2.3gp": neither is taken.
    EXPECT_EQ(jobs[3].engine_output_path, dir.file("clip2.3gp"));
    EXPECT_EQ(jobs[3].final_path, dir.file("clip 2.3gp"));
}

TEST(BuildJobs, OutputsThatWouldRenameOntoEachOtherGetNewTitles) {
    TempDir dir;
    const std::string spaced = make_source(dir, "a b.avi");
    const std::string plain = make_source(dir, "ab.mpg");
    ConversionSettings settings;
    settings.output_folder = dir.file("out");

    // "a b" works under "ab.3gp", the same name "ab" would use, so the second job moves to "(2)"
    // even though the final names differ.
    const std::vector<ConversionJob> jobs = build_jobs(settings, {{spaced, "", "", true}, {plain, "", "", true}});
    EXPECT_EQ(jobs[0].engine_output_path, dir.file("out/ab.3gp"));
    EXPECT_EQ(jobs[1].engine_output_path, dir.file("out/ab(2).3gp"));
    EXPECT_EQ(jobs[1].final_path, dir.file("out/ab (2).3gp"));
}

TEST(BuildJobs, ThreeGpp2IsTheSameJobInItsOwnContainer) {
    TempDir dir;
    const std::string source = make_source(dir, "Summer Trip.avi", 640, 480);
    ConversionSettings settings;
    settings.output_folder = dir.path();
    const ConversionJob phone = build_jobs(settings, {{source, "00:01:30", "AVI", true}}).at(0);
    apply_file_format(settings, FILE_FORMAT_3GPP2);
    const ConversionJob cdma = build_jobs(settings, {{source, "00:01:30", "AVI", true}}).at(0);

    EXPECT_EQ(cdma.engine_output_path, dir.file("SummerTrip.3g2"));
    EXPECT_EQ(cdma.final_path, dir.file("Summer Trip.3g2"));
    EXPECT_EQ(cdma.tokens.back(), cdma.engine_output_path);
    // Only the last token, the output path, may differ between the two containers; the frame
    // counts match too.
    std::vector<std::string> expected = phone.tokens;
    expected.back() = cdma.engine_output_path;
    EXPECT_EQ(cdma.tokens, expected);
    EXPECT_EQ(cdma.expected_frames, phone.expected_frames);
}

ConversionSettings mp4_settings(const std::string& folder, const char* size, const char* frame_rate) {
    // The format is set first, then the size and rate labels are looked up in the MP4 lists.
    ConversionSettings settings;
    settings.output_folder = folder;
    apply_file_format(settings, FILE_FORMAT_MP4);
    apply_picture_size(settings, picture_size_choices(FILE_FORMAT_MP4).index_of(size));
    settings.frame_rate = frame_rate_choices(FILE_FORMAT_MP4).index_of(frame_rate);
    return settings;
}

std::string mp4_arguments(const std::string& source, const std::string& tail) {
    // The head every MP4 list shares with the default audio; tail carries the rest.
    return "cvtr?-i?" + source + "?-acodec?aac?-ar?44100?-ab?128k?-ac?2?-vol?256?-vcodec?libx264" + tail;
}

TEST(BuildJobs, Mp4ArgumentLists) {
    TempDir dir;
    const std::string wide = make_source(dir, "Summer Trip.avi", 640, 480);
    const std::string portrait = make_source(dir, "upright.avi", 240, 320);
    const std::string widescreen = make_source(dir, "cinema.mov", 320, 180);

    ConversionSettings settings = mp4_settings(dir.file("out"), "1280 x 720", "30 (NTSC)");
    ConversionJob job = build_jobs(settings, {{wide, "00:01:30", "AVI", true}}).at(0);
    // 640x480 in LetterBox keeps 4:3 as a 960x720 frame without bands; 90 s at 30 gives 2700
    // frames.
    EXPECT_EQ(job.arguments, mp4_arguments(wide, "?-r?30?-b?2500k?-pix_fmt?yuv420p?-profile?main?-level?31"
                                                 "?-s?960x720?-padtop?0?-padbottom?0?-padleft?0?-padright?0"
                                                 "?-cropleft?0?-cropright?0?-croptop?0?-cropbottom?0?-aspect?960:720"
                                                 "?-movflags?+faststart?-y?" + dir.file("out/SummerTrip.mp4")));
    EXPECT_EQ(job.final_path, dir.file("out/Summer Trip.mp4"));
    EXPECT_EQ(job.expected_frames, 2700);

    settings = mp4_settings(dir.file("out"), "640 x 360", "25 (PAL)");
    job = build_jobs(settings, {{portrait, "00:00:10", "AVI", true}}).at(0);
    // The 240x320 source turns the 640 x 360 target into 360x640 and fits 360x480; forced
    // landscape below, it gets 360*240/320 = 270 by 360. 10 s at 25 gives 250 frames.
    EXPECT_EQ(job.arguments, mp4_arguments(portrait, "?-r?25?-b?1000k?-pix_fmt?yuv420p?-profile?main?-level?30"
                                                     "?-s?360x480?-padtop?0?-padbottom?0?-padleft?0?-padright?0"
                                                     "?-cropleft?0?-cropright?0?-croptop?0?-cropbottom?0?-aspect?360:480"
                                                     "?-movflags?+faststart?-y?" + dir.file("out/upright.mp4")));
    EXPECT_EQ(job.expected_frames, 250);
    settings.orientation = Orientation::AlwaysLandscape;
    job = build_jobs(settings, {{portrait, "00:00:10", "AVI", true}}).at(0);
    EXPECT_EQ(job.arguments, mp4_arguments(portrait, "?-r?25?-b?1000k?-pix_fmt?yuv420p?-profile?main?-level?30"
                                                     "?-s?270x360?-padtop?0?-padbottom?0?-padleft?0?-padright?0"
                                                     "?-cropleft?0?-cropright?0?-croptop?0?-cropbottom?0?-aspect?270:360"
                                                     "?-movflags?+faststart?-y?" + dir.file("out/upright.mp4")));

    settings = mp4_settings(dir.file("out"), "480 x 360", "24 (Film)");
    settings.video_bit_rate = "4000";
    settings.sample_rate = "48000";
    settings.audio_bit_rate = "192";
    // Channel index 0 gives "-ac 1"; the bit-rate strings gain a "k".
    settings.channels = 0;
    job = build_jobs(settings, {{widescreen, "00:00:10", "QuickTime", true}}).at(0);
    // 320x180 is 16:9, so it fills 480 wide at 270 rows.
    EXPECT_EQ(job.arguments, "cvtr?-i?" + widescreen +
                                 "?-acodec?aac?-ar?48000?-ab?192k?-ac?1?-vol?256?-vcodec?libx264"
                                 "?-r?24?-b?4000k?-pix_fmt?yuv420p?-profile?main?-level?30"
                                 "?-s?480x270?-padtop?0?-padbottom?0?-padleft?0?-padright?0"
                                 "?-cropleft?0?-cropright?0?-croptop?0?-cropbottom?0?-aspect?480:270"
                                 "?-movflags?+faststart?-y?" + dir.file("out/cinema.mp4"));
}

TEST(BuildJobs, Mp4SameAsSourceTakesTheSourceRate) {
    TempDir dir;
    const std::string path = dir.file("ntsc.mov");
    ClipSpec spec;
    spec.container = "mov";
    spec.width = 320;
    spec.height = 240;
    spec.frame_rate = {30000, 1001};
    spec.duration = 0.5;
    make_clip(spec, path);
    const ConversionSettings settings = mp4_settings(dir.path(), "320 x 240", "Same as source");

    const ConversionJob job = build_jobs(settings, {{path, "00:01:40", "QuickTime", true}}).at(0);
    // The rate comes from the clip's own 30000/1001; 100 s of it truncates to 2997 frames.
    EXPECT_NE(job.arguments.find("?-vcodec?libx264?-r?30000/1001?-b?500k?"), std::string::npos) << job.arguments;
    EXPECT_EQ(job.expected_frames, 2997);

    // A source without pictures has no rate: the engine keeps what it finds and progress has no total.
    const std::vector<std::string> tokens = job_tokens(settings, "/in.wav", FittedPicture{320, 240}, "/o.mp4");
    EXPECT_EQ(std::find(tokens.begin(), tokens.end(), "-r"), tokens.end());
    EXPECT_EQ(expected_frame_count(settings, "00:01:40"), 0);
    EXPECT_EQ(expected_frame_count(settings, "00:01:40", {50, 1}), 5000);
}

// What the builder makes of files already in the output folder, for each choice: the row's
// expected final name, and whether the job is skipped or may replace.
struct ExistingCase {
    ExistingFiles choice;
    const char* final_name;
    const char* engine_name;
    bool skip;
    bool replace;
};

TEST(BuildJobs, ExistingFilesFollowTheUsersChoice) {
    // The folder already holds "Summer Trip.3gp" and "Summer Trip (2).3gp", so KeepBoth moves to
    // "(3)"; Replace keeps the name and sets replace_existing; Skip keeps the name and marks the
    // job skipped.
    const ExistingCase cases[] = {
        {ExistingFiles::KeepBoth, "Summer Trip (3).3gp", "SummerTrip(3).3gp", false, false},
        {ExistingFiles::Replace, "Summer Trip.3gp", "SummerTrip.3gp", false, true},
        {ExistingFiles::Skip, "Summer Trip.3gp", "SummerTrip.3gp", true, false},
    };
    for (const ExistingCase& c : cases) {
        // A fresh TempDir per case, so no case sees another's files.
        TempDir dir;
        const std::string source = make_source(dir, "Summer Trip.avi");
        const std::string fresh = make_source(dir, "new.avi");
        fs::create_directory(dir.file("out"));
        for (const char* name : {"Summer Trip.3gp", "Summer Trip (2).3gp"}) write_empty_file(dir.file("out/" + std::string(name)));
        ConversionSettings settings;
        settings.output_folder = dir.file("out");
        settings.existing_files = c.choice;

        const std::vector<ConversionJob> jobs = build_jobs(settings, {{source, "", "", true}, {fresh, "", "", true}});
        ASSERT_EQ(jobs.size(), 2u);
        // The enum value indexes the choice labels used in failure messages.
        const std::string label = existing_files_choices().items[static_cast<size_t>(c.choice)];
        EXPECT_EQ(jobs[0].final_path, dir.file("out/" + std::string(c.final_name))) << label;
        EXPECT_EQ(jobs[0].engine_output_path, dir.file("out/" + std::string(c.engine_name))) << label;
        EXPECT_EQ(jobs[0].tokens.back(), jobs[0].engine_output_path) << label;
        EXPECT_EQ(jobs[0].skip, c.skip) << label;
        EXPECT_EQ(jobs[0].replace_existing, c.replace) << label;
        // A source with nothing in its way is never skipped, whatever the choice.
        EXPECT_EQ(jobs[1].final_path, dir.file("out/new.3gp")) << label;
        EXPECT_FALSE(jobs[1].skip) << label;
    }
}

TEST(BuildJobs, ConvertingTheSameFileTwiceKeepsBothByDefault) {
    TempDir dir;
    const std::string source = make_source(dir, "clip.avi");
    ConversionSettings settings;
    settings.output_folder = dir.file("out");
    // The test relies on KeepBoth being the default.
    ASSERT_EQ(settings.existing_files, ExistingFiles::KeepBoth);

    const ConversionJob first = build_jobs(settings, {{source, "", "", true}}).at(0);
    // An empty file at the first job's final path is enough to push the second run to "(2)".
    write_empty_file(first.final_path);
    const ConversionJob second = build_jobs(settings, {{source, "", "", true}}).at(0);
    EXPECT_EQ(first.final_path, dir.file("out/clip.3gp"));
    EXPECT_EQ(second.final_path, dir.file("out/clip (2).3gp"));
    EXPECT_FALSE(second.replace_existing);
}

TEST(BuildJobs, AFileAtTheSpacelessWorkingNameIsNeverReplaced) {
    // A file already at "ab.3gp", the engine path for "a b", moves the job to "(2)" under every
    // choice and is never skipped or replaced, since the clash is with the working name and not
    // with the final "a b.3gp".
    for (ExistingFiles choice : {ExistingFiles::KeepBoth, ExistingFiles::Replace, ExistingFiles::Skip}) {
        TempDir dir;
        const std::string source = make_source(dir, "a b.avi");
        fs::create_directory(dir.file("out"));
        write_empty_file(dir.file("out/ab.3gp"));
        ConversionSettings settings;
        settings.output_folder = dir.file("out");
        settings.existing_files = choice;

        const ConversionJob job = build_jobs(settings, {{source, "", "", true}}).at(0);
        EXPECT_EQ(job.engine_output_path, dir.file("out/ab(2).3gp"));
        EXPECT_EQ(job.final_path, dir.file("out/a b (2).3gp"));
        EXPECT_FALSE(job.skip);
    }
}

TEST(PlanJobs, CreatesNoFolder) {
    TempDir dir;
    const std::string source = make_source(dir, "clip.avi");
    ConversionSettings settings;
    settings.output_folder = dir.file("not yet");

    // plan_jobs works out the final path without creating the output folder.
    const std::vector<ConversionJob> jobs = plan_jobs(settings, {{source, "00:00:02", "", true}});
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0].final_path, dir.file("not yet/clip.3gp"));
    EXPECT_FALSE(fs::exists(dir.file("not yet")));
}

TEST(BuildJobs, CreatesOneMissingFolderLevel) {
    TempDir dir;
    // ensure_output_folder creates one missing level only: it fails when the parent is missing
    // too, and when the path is a plain file.
    EXPECT_TRUE(ensure_output_folder(dir.file("new")));
    EXPECT_TRUE(fs::is_directory(dir.file("new")));
    EXPECT_FALSE(ensure_output_folder(dir.file("missing/deeper")));
    write_empty_file(dir.file("plain file"));
    EXPECT_FALSE(ensure_output_folder(dir.file("plain file")));
}

}  // namespace
