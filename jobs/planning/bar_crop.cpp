/*
 * Decides which black bars a job crops, and converts shapes and fits between the cropped picture
 * and the whole source.
 */
#include "planning/bar_crop.h"

namespace {

constexpr int kSmallestPicture = 2;

}  // namespace

BlackBars bars_to_crop(bool cropping, const PictureShape& source, const BlackBars& bars) {
    if (!cropping || !source.known()) return {};
    const bool even = bars.top % 2 == 0 && bars.bottom % 2 == 0 && bars.left % 2 == 0 && bars.right % 2 == 0;
    const bool positive = bars.top >= 0 && bars.bottom >= 0 && bars.left >= 0 && bars.right >= 0;
    // A single odd, negative or oversized bar cancels the whole crop. For example, 1080 lines with
    // top and bottom of 540 leave 0 lines, below the minimum of 2.
    if (!even || !positive || source.width - bars.left - bars.right < kSmallestPicture ||
        source.height - bars.top - bars.bottom < kSmallestPicture)
        return {};
    return bars;
}

PictureShape shape_inside_bars(const PictureShape& source, const BlackBars& bars) {
    PictureShape inside = source;
    inside.width -= bars.left + bars.right;
    inside.height -= bars.top + bars.bottom;
    return inside;
}

FittedPicture with_bars_cropped(FittedPicture fitted, const BlackBars& bars) {
    // Adding the bars back gives a size measured over the whole source again.
    fitted.width += bars.left + bars.right;
    fitted.height += bars.top + bars.bottom;
    fitted.bars = bars;
    return fitted;
}
