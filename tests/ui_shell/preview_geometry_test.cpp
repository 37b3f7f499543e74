// The preview's geometry against the jobs' own numbers: what fit_picture makes of a source is what
// the preview draws.
#include <gtest/gtest.h>

#include <cmath>

#include "planning/command_builder.h"
#include "preview_geometry.h"

namespace {

// The size index and mode are set after apply_file_format, so they stand whatever that call sets.
// picture_size is an index into picture_size_choices(file_format).
ConversionSettings settings_for(int picture_size, ZoomMode mode, int file_format = FILE_FORMAT_3GPP) {
    ConversionSettings settings;
    apply_file_format(settings, file_format);
    settings.picture_size = picture_size;
    settings.zoom_mode = mode;
    return settings;
}

// Readable mode names for traces and failure messages. The final return covers a value outside the
// three enumerators.
const char* name_of(ZoomMode mode) {
    switch (mode) {
        case ZoomMode::LetterBox:
            return "LetterBox";
        case ZoomMode::PanAndScan:
            return "Pan & Scan";
        case ZoomMode::Stretch:
            return "Stretch";
    }
    return "?";
}

// A box much larger than any target, so that rounding stays far below a pixel of the target.
const QSizeF kBox(1760, 1440);

// Every format, every size index of that format, every source and every mode: preview_geometry
// must restate fit_picture's numbers. The coded frame is the fitted picture less a crop on each
// side plus a pad on each side. For example, a fitted width of 200 with crop 12 and no side pad
// gives a coded width of 176.
TEST(PreviewGeometry, FollowsFitPictureForEveryTargetAndMode) {
    // Most sources have square pixels in several shapes, including portrait and very wide ones.
    // The brace-initialised ones carry their own pixel-aspect fields.
    const PictureShape sources[] = {
        square_picture(640, 360), square_picture(1920, 1080), square_picture(320, 240), square_picture(720, 576),
        square_picture(200, 400), square_picture(100, 20),    {720, 576, 64, 45},        {720, 576, 16, 15},
        {180, 320, 3, 4, 90},
    };
    for (int format : {FILE_FORMAT_3GPP, FILE_FORMAT_3GPP2, FILE_FORMAT_MP4}) {
        // The number of size choices differs by format, so each format's own count bounds the size
        // loop.
        const int sizes = static_cast<int>(picture_size_choices(format).items.size());
        for (const PictureShape& source : sources) {
            for (int size = 0; size < sizes; ++size) {
                for (ZoomMode mode : {ZoomMode::LetterBox, ZoomMode::PanAndScan, ZoomMode::Stretch}) {
                    SCOPED_TRACE("format " + std::to_string(format) + " " + std::to_string(source.width) + "x" +
                                 std::to_string(source.height) + " pixels " + std::to_string(source.pixel_aspect()) +
                                 " size " + std::to_string(size) + " " + name_of(mode));
                    const ConversionSettings settings = settings_for(size, mode, format);
                    const FittedPicture fitted = fit_picture(settings, source);
                    const PreviewGeometry geometry = preview_geometry(settings, source);
                    EXPECT_EQ(geometry.coded, QSize(fitted.width - 2 * fitted.crop + 2 * fitted.pad_left_right,
                                                    fitted.height - 2 * fitted.crop_top_bottom + 2 * fitted.pad));
                    // The picture sits inside the coded frame, offset by the side pad and the top
                    // pad, and sized as the cropped fitted picture.
                    EXPECT_EQ(geometry.picture, QRect(fitted.pad_left_right, fitted.pad, fitted.width - 2 * fitted.crop,
                                                      fitted.height - 2 * fitted.crop_top_bottom));
                    // The part of the source that is kept, inset by the crop on each side and
                    // measured in source pixels.
                    EXPECT_EQ(geometry.source_kept, QRect(fitted.crop, fitted.crop_top_bottom, source.width - 2 * fitted.crop,
                                                          source.height - 2 * fitted.crop_top_bottom));
                    const PictureTarget target = plan_picture(settings, source).target;
                    // The coded size is held to plan_picture's target only for MP4 or for
                    // non-square pixels. The display ratio below is held to the target's width
                    // over height in every case.
                    if (format == FILE_FORMAT_MP4 || !source.square_pixels()) {
                        EXPECT_EQ(geometry.coded, QSize(target.width, target.height));
                    }
                    EXPECT_NEAR(geometry.display_ratio, static_cast<double>(target.width) / target.height, 1e-9);
                }
            }
        }
    }
}

TEST(PreviewGeometry, WideSourceHasBandsAboveAndBelowInLetterBoxOnly) {
    // A 16:9 source in every target: LetterBox shows bands of fit_picture's pad above and below;
    // Pan & Scan and Stretch fill the frame, Pan & Scan by cutting the sides.
    for (int size = 0; size < 3; ++size) {
        SCOPED_TRACE("size " + std::to_string(size));
        // The assertion stops the band checks below from passing trivially with a zero pad.
        const FittedPicture boxed = fit_picture(settings_for(size, ZoomMode::LetterBox), 1280, 720);
        ASSERT_GT(boxed.pad, 0);
        const PreviewLayout letterbox = preview_layout(preview_geometry(settings_for(size, ZoomMode::LetterBox), 1280, 720), kBox);
        // Preview pixels per coded row. A 176 x 144 target fills the 1760 x 1440 box, so row is
        // 10, and a pad of 18 rows must show as 180 pixels.
        const double row = letterbox.frame.height() / (boxed.height + 2 * boxed.pad);
        EXPECT_NEAR(letterbox.picture.top() - letterbox.frame.top(), boxed.pad * row, 1e-6);
        EXPECT_NEAR(letterbox.frame.bottom() - letterbox.picture.bottom(), boxed.pad * row, 1e-6);
        // Letterbox bands lie only above and below, so the picture spans the frame's full width.
        EXPECT_DOUBLE_EQ(letterbox.picture.left(), letterbox.frame.left());
        EXPECT_DOUBLE_EQ(letterbox.picture.width(), letterbox.frame.width());

        for (ZoomMode mode : {ZoomMode::PanAndScan, ZoomMode::Stretch}) {
            const PreviewGeometry geometry = preview_geometry(settings_for(size, mode), 1280, 720);
            const PreviewLayout filled = preview_layout(geometry, kBox);
            EXPECT_EQ(filled.picture, filled.frame) << name_of(mode);
            const FittedPicture fitted = fit_picture(settings_for(size, mode), 1280, 720);
            // Both filling modes keep what fit_picture's crop leaves of the source width.
            EXPECT_EQ(geometry.source_kept.width(), 1280 - 2 * fitted.crop) << name_of(mode);
        }
        // A 16:9 source is wider than each of these targets, so Pan & Scan must cut something from
        // it.
        EXPECT_GT(fit_picture(settings_for(size, ZoomMode::PanAndScan), 1280, 720).crop, 0);
    }
}

// With size 1 (a 176 x 144 target), the frame keeps 176:144 in every box. It touches the box on at
// least one axis and is centred in it.
TEST(PreviewGeometry, FrameKeepsTheDisplayShapeAndStaysCentredInTheBox) {
    const PreviewGeometry geometry = preview_geometry(settings_for(1, ZoomMode::LetterBox), 640, 360);
    const struct {
        double width, height;
    } boxes[] = {{200, 100}, {100, 200}, {176, 144}, {1000, 1000}};
    for (const auto& box : boxes) {
        const PreviewLayout layout = preview_layout(geometry, QSizeF(box.width, box.height));
        EXPECT_NEAR(layout.frame.width() / layout.frame.height(), 176.0 / 144.0, 1e-9);
        EXPECT_TRUE(layout.frame.width() <= box.width + 1e-9 && layout.frame.height() <= box.height + 1e-9);
        EXPECT_TRUE(std::abs(layout.frame.width() - box.width) < 1e-9 || std::abs(layout.frame.height() - box.height) < 1e-9);
        EXPECT_NEAR(layout.frame.center().x(), box.width / 2, 1e-9);
        EXPECT_NEAR(layout.frame.center().y(), box.height / 2, 1e-9);
    }
    // An empty box gives an empty frame.
    EXPECT_TRUE(preview_layout(geometry, QSizeF(0, 0)).frame.isEmpty());
}

// The caption states the written size, then what happens to the picture. A 320 x 240 source (1.33)
// is wider than 176 x 144 (1.22), so Pan & Scan cuts its sides.
TEST(PreviewGeometry, CaptionSaysWhatHappensToThePicture) {
    const struct {
        int width, height;
        ZoomMode mode;
        const char* caption;
    } cases[] = {
        {640, 360, ZoomMode::LetterBox, "176 x 144: bands above and below"},
        {640, 360, ZoomMode::PanAndScan, "176 x 144: sides cut off, shape changed to fit"},
        {640, 360, ZoomMode::Stretch, "176 x 144: shape changed to fit"},
        {176, 144, ZoomMode::LetterBox, "176 x 144: whole picture"},
        {320, 240, ZoomMode::PanAndScan, "176 x 144: sides cut off, shape changed to fit"},
    };
    for (const auto& c : cases) {
        const PreviewGeometry geometry = preview_geometry(settings_for(1, c.mode), c.width, c.height);
        EXPECT_EQ(preview_caption(geometry, c.width, c.height).toStdString(), c.caption)
            << c.width << "x" << c.height << " " << name_of(c.mode);
    }
    // A 4:3 source into 1280 x 720 MP4: LetterBox writes the picture itself, Pan & Scan fills the
    // chosen size.
    const int hd = picture_size_choices(FILE_FORMAT_MP4).index_of("1280 x 720");
    ASSERT_GE(hd, 0);
    const struct {
        ZoomMode mode;
        const char* caption;
    } mp4_cases[] = {
        {ZoomMode::LetterBox, "960 x 720: whole picture"},
        {ZoomMode::PanAndScan, "1280 x 720: top and bottom cut off"},
    };
    for (const auto& c : mp4_cases) {
        const PreviewGeometry geometry = preview_geometry(settings_for(hd, c.mode, FILE_FORMAT_MP4), 640, 480);
        EXPECT_EQ(preview_caption(geometry, 640, 480).toStdString(), c.caption) << name_of(c.mode);
    }
}

TEST(PreviewGeometry, ShowsThePictureLeftOnceBlackBarsAreCropped) {
    // 2.39:1 stored inside 1920 x 1080 with 138 black rows above and below.
    const BlackBars bars{138, 138, 0, 0};
    const int hd = picture_size_choices(FILE_FORMAT_MP4).index_of("1280 x 720");
    const struct {
        ConversionSettings settings;
        QRect source_kept;
        const char* caption;
    } cases[] = {
        {settings_for(1, ZoomMode::LetterBox), {0, 138, 1920, 804}, "176 x 144: bands above and below, black bars cropped"},
        {settings_for(hd, ZoomMode::LetterBox, FILE_FORMAT_MP4), {0, 138, 1920, 804}, "1280 x 536: black bars cropped"},
        // What is left is cut to the target's shape like any picture.
        {settings_for(1, ZoomMode::PanAndScan), {0, 0, 0, 0}, "176 x 144: black bars cropped, sides cut off, shape changed to fit"},
    };
    for (const auto& c : cases) {
        const PreviewGeometry geometry = preview_geometry(c.settings, square_picture(1920, 1080), bars);
        EXPECT_EQ(preview_caption(geometry, 1920, 1080).toStdString(), c.caption);
        if (!c.source_kept.isNull()) EXPECT_EQ(geometry.source_kept, c.source_kept) << c.caption;
        EXPECT_EQ(geometry.source_kept.top(), 138) << c.caption;
        EXPECT_EQ(geometry.source_kept.height(), 804) << c.caption;
    }
    // With cropping off, the same bars give no "black bars cropped" in the caption.
    ConversionSettings off = settings_for(1, ZoomMode::LetterBox);
    off.black_bar_crop = BlackBarCrop::Off;
    EXPECT_EQ(preview_caption(preview_geometry(off, square_picture(1920, 1080), bars), 1920, 1080).toStdString(),
              "176 x 144: bands above and below");
}

// Shape is judged after pixel aspect. A 720 x 576 source with 64:45 pixels is 720 × 64 / 45 = 1024
// wide, which is 16:9, so it needs no cut into 1280 x 720.
TEST(PreviewGeometry, CaptionJudgesTheShapeAsShown) {
    const PictureShape portrait = square_picture(360, 640), pal_wide{720, 576, 64, 45};
    const int hd = picture_size_choices(FILE_FORMAT_MP4).index_of("1280 x 720");
    const struct {
        PictureShape source;
        ConversionSettings settings;
        const char* caption;
    } cases[] = {
        {portrait, settings_for(1, ZoomMode::LetterBox), "176 x 144: bands at the sides"},
        {portrait, settings_for(1, ZoomMode::PanAndScan), "176 x 144: top and bottom cut off"},
        {portrait, settings_for(1, ZoomMode::Stretch), "176 x 144: shape changed to fit"},
        {portrait, settings_for(hd, ZoomMode::LetterBox, FILE_FORMAT_MP4), "720 x 1280: whole picture"},
        {pal_wide, settings_for(1, ZoomMode::LetterBox), "176 x 144: bands above and below"},
        {pal_wide, settings_for(hd, ZoomMode::PanAndScan, FILE_FORMAT_MP4), "1280 x 720: whole picture"},
    };
    for (const auto& c : cases) {
        const PreviewGeometry geometry = preview_geometry(c.settings, c.source);
        EXPECT_EQ(preview_caption(geometry, c.source.width, c.source.height).toStdString(), c.caption);
    }
}

}  // namespace
