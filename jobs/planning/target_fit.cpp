#include "planning/target_fit.h"

#include <algorithm>
#include <cmath>

namespace {

// Lengths computed from a ratio land a hair below a whole number as often as on it; the
// arithmetic must not lose a pixel to that.
constexpr double ROUNDING_SLACK = 1e-6;

// The length that the picture gets of `total` when it would fill `wanted`: the length nearest to
// `wanted` (the shorter one of two as near) that leaves two equal even bands beside it (the
// difference to `total` a multiple of 4), never less than the shortest such length above 0.
int fill_length(int total, double wanted) {
    const int smallest = total % 4 == 0 ? 4 : total % 4;
    const double clamped = std::clamp(wanted + ROUNDING_SLACK, static_cast<double>(smallest), static_cast<double>(total));
    const int whole = static_cast<int>(clamped);
    const int shorter = whole - (4 - (total - whole) % 4) % 4;
    const int longer = shorter + 4;
    return longer <= total && longer - wanted < wanted - shorter ? longer : shorter;
}

// Half of what is left when `kept` of `length` source pixels stay, cut to an even number and
// leaving at least two pixels.
int even_band(int length, double kept) {
    const int band = static_cast<int>(std::floor(std::max(0.0, length - kept) / 2.0 + ROUNDING_SLACK));
    return std::min(band - band % 2, std::max(0, (length - 2) / 2 / 2 * 2));
}

// The even length nearest to `wanted` (the shorter one of two as near), at least 2 and at most
// `longest`.
int nearest_even(double wanted, int longest) {
    const int even = 2 * static_cast<int>(std::ceil(wanted / 2.0 - 0.5 - ROUNDING_SLACK));
    return std::clamp(even, 2, std::max(2, longest - longest % 2));
}

}  // namespace

FittedPicture fit_to_target(const PictureTarget& target, ZoomMode mode, const PictureShape& source) {
    FittedPicture fitted{target.width, target.height};
    if (!source.known()) return fitted;
    const double source_ratio = source.display_ratio();
    if (ratios_print_same(source_ratio, target.ratio)) return fitted;
    const bool wider = source_ratio > target.ratio;

    switch (mode) {
    case ZoomMode::LetterBox:
        if (wider) {
            fitted.height = fill_length(target.height, target.width / source_ratio);
            fitted.pad = (target.height - fitted.height) / 2;
        } else {
            fitted.width = fill_length(target.width, target.height * source_ratio);
            fitted.pad_left_right = (target.width - fitted.width) / 2;
        }
        break;
    case ZoomMode::PanAndScan:
        // "-s" is the size before the crop options take the bands off again, so it grows by them.
        if (wider) {
            fitted.crop = even_band(source.width, source.height * target.ratio / source.pixel_aspect());
            fitted.width = target.width + 2 * fitted.crop;
        } else {
            fitted.crop_top_bottom = even_band(source.height, source.width * source.pixel_aspect() / target.ratio);
            fitted.height = target.height + 2 * fitted.crop_top_bottom;
        }
        break;
    default:
        break;
    }
    return fitted;
}

FittedPicture fit_inside_target(const PictureTarget& target, const PictureShape& source) {
    FittedPicture fitted{target.width, target.height};
    if (!source.known()) return fitted;
    const double source_ratio = source.display_ratio();
    if (ratios_print_same(source_ratio, target.ratio)) return fitted;
    if (source_ratio > target.ratio)
        fitted.height = nearest_even(target.width / source_ratio, target.height);
    else
        fitted.width = nearest_even(target.height * source_ratio, target.width);
    return fitted;
}
