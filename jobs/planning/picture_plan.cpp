#include "planning/picture_plan.h"

#include <algorithm>
#include <climits>

#include "planning/bar_crop.h"
#include "planning/target_fit.h"

namespace {

int make_even(int value) { return value % 2 != 0 ? value + 1 : value; }

// Truncates toward zero like the int conversion, but keeps absurd ratios from overflowing.
int truncate_to_int(double value) {
    return static_cast<int>(std::clamp(value, static_cast<double>(INT_MIN / 2), static_cast<double>(INT_MAX / 2)));
}

// The position in the format's picture size list; out of range, the list's default.
int size_position(int picture_size_index, int file_format) {
    const ChoiceList& sizes = picture_size_choices(file_format);
    if (picture_size_index < 0 || picture_size_index >= static_cast<int>(sizes.items.size()))
        return sizes.default_index;
    return picture_size_index;
}

// The MP4 sizes turned on their side, in the order of the MP4 picture size list.
PictureTarget portrait_mp4_target(int picture_size_index) {
    static const PictureTarget targets[] = {
        {240, 320, "240:320", 0.75},          {360, 480, "360:480", 0.75},
        {360, 640, "360:640", 0.5625},        {480, 854, "480:854", 0.5620608899},
        {720, 1280, "720:1280", 0.5625},
    };
    return targets[size_position(picture_size_index, FILE_FORMAT_MP4)];
}

// The 3GP formats' own arithmetic for a square-pixel source wider than their target: bands on the
// target's scale, each made even on its own.
FittedPicture fit_wide_3gp_picture(const PictureTarget& target, ZoomMode mode, int source_width, int source_height) {
    FittedPicture fitted{target.width, target.height};
    const double source_ratio = static_cast<double>(source_width) / source_height;
    if (ratios_print_same(source_ratio, target.ratio)) return fitted;
    switch (mode) {
    case ZoomMode::LetterBox: {
        const int fit = truncate_to_int(target.width / source_ratio);
        fitted.pad = (target.height - fit) / 2;
        fitted.height = target.height - 2 * fitted.pad;
        break;
    }
    case ZoomMode::PanAndScan:
        fitted.width = truncate_to_int(target.height * source_ratio);
        fitted.crop = truncate_to_int((fitted.width - target.width) * 0.5);
        // The engine takes the bands from the source picture: a source narrower than both bands
        // would leave nothing to scale, so there the bands are measured in its own columns and
        // "-s" still ends at the target width once the bands are taken off.
        if (2 * make_even(fitted.crop) >= source_width) {
            fitted.crop = truncate_to_int((source_width - source_height * target.ratio) * 0.5);
            fitted.width = target.width + 2 * make_even(fitted.crop);
        }
        break;
    default:
        break;
    }
    // The engine refuses odd sizes, pads and crops; the height above was taken before rounding,
    // so an odd pad makes the coded picture two rows taller than the target.
    fitted.width = make_even(fitted.width);
    fitted.height = make_even(fitted.height);
    fitted.pad = make_even(fitted.pad);
    fitted.crop = make_even(fitted.crop);
    return fitted;
}

}  // namespace

PictureTarget picture_target(int picture_size_index, int file_format) {
    static const PictureTarget targets[] = {
        {128, 96, "128:96", 1.3333333333},
        {176, 144, "176:144", 1.2222222222},
        {352, 288, "352:288", 1.2222222222},
        {320, 240, "320:240", 1.3333333333},
    };
    static const PictureTarget mp4_targets[] = {
        {320, 240, "320:240", 1.3333333333},  {480, 360, "480:360", 1.3333333333},
        {640, 360, "640:360", 1.7777777778},  {854, 480, "854:480", 1.7791666667},
        {1280, 720, "1280:720", 1.7777777778},
    };
    const int position = size_position(picture_size_index, file_format);
    return is_mp4_format(file_format) ? mp4_targets[position] : targets[position];
}

PictureTarget job_picture_target(const ConversionSettings& settings, const PictureShape& source) {
    const double ratio = source.display_ratio();
    const bool portrait = source.known() && ratio < 1.0 && !ratios_print_same(ratio, 1.0);
    if (portrait && is_mp4_format(settings.file_format) && settings.orientation == Orientation::SameAsSource)
        return portrait_mp4_target(settings.picture_size);
    return picture_target(settings.picture_size, settings.file_format);
}

FittedPicture fit_picture(const ConversionSettings& settings, const PictureShape& source) {
    const PictureTarget target = job_picture_target(settings, source);
    const bool fixed_3gp_arithmetic = !is_mp4_format(settings.file_format) && source.known() &&
                                      source.square_pixels() && source.display_ratio() > target.ratio;
    const bool mp4_letterbox = is_mp4_format(settings.file_format) && settings.zoom_mode == ZoomMode::LetterBox;
    FittedPicture fitted = mp4_letterbox ? fit_inside_target(target, source)
                                         : fit_to_target(target, settings.zoom_mode, source);
    // The 3GP formats keep their own band arithmetic wherever it gives the target size; an odd
    // band would make the coded picture two rows taller or narrower than the target, so there the
    // bands come from the exact fit instead.
    if (fixed_3gp_arithmetic) {
        const FittedPicture wide = fit_wide_3gp_picture(target, settings.zoom_mode, source.width, source.height);
        if (wide.height + 2 * wide.pad == target.height && wide.width - 2 * wide.crop == target.width) fitted = wide;
    }
    fitted.portrait = target.height > target.width;
    return fitted;
}

FittedPicture fit_picture(const ConversionSettings& settings, int source_width, int source_height) {
    return fit_picture(settings, square_picture(source_width, source_height));
}

PictureTarget fitted_target(const ConversionSettings& settings, const FittedPicture& picture) {
    if (!is_mp4_format(settings.file_format)) return picture_target(settings.picture_size, settings.file_format);
    const PictureTarget chosen = picture.portrait ? portrait_mp4_target(settings.picture_size)
                                                  : picture_target(settings.picture_size, settings.file_format);
    const int width = picture.frame_width(), height = picture.frame_height();
    if (width == chosen.width && height == chosen.height) return chosen;
    return {width, height, std::to_string(width) + ":" + std::to_string(height),
            static_cast<double>(width) / std::max(height, 1)};
}

PicturePlan plan_picture(const ConversionSettings& settings, const PictureShape& source, const BlackBars& bars) {
    const BlackBars cropped = bars_to_crop(settings.black_bar_crop == BlackBarCrop::Automatic, source, bars);
    PicturePlan plan;
    plan.fitted = with_bars_cropped(fit_picture(settings, shape_inside_bars(source, cropped)), cropped);
    plan.target = fitted_target(settings, plan.fitted);
    return plan;
}
