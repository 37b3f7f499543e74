#include "planning/h264_picture_bits.h"

#include <algorithm>
#include <cmath>

namespace {

// The encoder codes a picture on its own at most every this many (its default).
constexpr double kPicturesPerKey = 250.0;
// How many rate-factor steps halve the bits (as the quality benchmark measured between 18 and 22).
constexpr double kFactorStepThatHalves = 4.4;
// The pairs are coded without looking ahead. The jobs' encoder does, and gives the pictures that
// later ones are predicted from finer quantisers: on the estimate benchmark's clips it spends this
// share of what the pairs cost, and key pictures weigh this much more besides.
constexpr double kShareOfPairBits = 1.4;
constexpr double kKeyPictureWeight = 2.0;
// How a picture's bits coded from the one before grow with the time between them.
constexpr double kIntervalExponent = 0.5;
// The bits per pixel change, from one measuring size to the next, as a power of the pixels within
// these: smooth pictures lose them as they grow, grain scaled down is smoothed and gains them back
// as the picture grows towards its source's size.
constexpr double kSteepestRise = 1.5;
constexpr double kSteepestFall = -0.7;
// A picture scaled above its source's pixels shows no more detail, but its smooth edges still
// cost: the bits grow as this power of the scale.
constexpr double kUpscaleExponent = 0.2;
// At the source's own size, the cut at its own scale tells with this weight (on a log scale)
// against the line through the scaled sizes: scaling down hides a coarsely coded source's blocks
// and ringing, which the encoder spends on at full size, and makes clean text look denser than
// it is; but one cut from the middle speaks for part of the picture only.
constexpr double kCutWeight = 0.75;

// Bits per pixel at `pixels` of a source of `source_pixels` (0 unknown) from the measuring sizes'
// figures: along the line through the two scaled sizes' on a log-log scale (below the smaller
// size they hold), drawn towards the cut's figure as `pixels` near the source's own.
double bits_per_pixel_at(double pixels, double source_pixels, const double (&measured)[3]) {
    const double small = static_cast<double>(H264_COST_SIZES[0][0]) * H264_COST_SIZES[0][1];
    const double large = static_cast<double>(H264_COST_SIZES[1][0]) * H264_COST_SIZES[1][1];
    if (measured[0] <= 0 || measured[1] <= 0) return std::max(measured[0], measured[1]);
    const double fall = std::clamp(std::log(measured[1] / measured[0]) / std::log(large / small), kSteepestFall, kSteepestRise);
    const double scaled = measured[1] * std::pow(std::max(pixels, small) / large, fall);
    if (measured[H264_CUT] <= 0 || source_pixels <= large || pixels <= large) return scaled;
    const double nearness = std::min(1.0, std::log(pixels / large) / std::log(source_pixels / large));
    return scaled * std::pow(measured[H264_CUT] / scaled, kCutWeight * nearness);
}

}  // namespace

double h264_measured_bits_per_second(const SourceRow& row, const CodedPicture& picture, double factor,
                                     double pictures_per_second, double duration_seconds) {
    const H264PictureCost& cost = row.complexity.h264;
    if (!cost.known() || picture.content_pixels <= 0 || pictures_per_second <= 0) return 0;
    const double detailed =
        picture.source_pixels > 0 ? std::min(picture.content_pixels, picture.source_pixels) : picture.content_pixels;
    const double upscale = std::pow(picture.content_pixels / detailed, kUpscaleExponent);
    const double apart = row.complexity.inter_interval > 0
                             ? std::clamp(1.0 / pictures_per_second / row.complexity.inter_interval, 0.25, 4.0)
                             : 1.0;
    const double pictures = std::max(1.0, pictures_per_second * std::max(duration_seconds, 0.0));
    const double key_share = std::max(1.0 / kPicturesPerKey, 1.0 / pictures);
    const double intra = bits_per_pixel_at(detailed, picture.source_pixels, cost.intra_bits_per_pixel);
    const double inter =
        bits_per_pixel_at(detailed, picture.source_pixels, cost.inter_bits_per_pixel) * std::pow(apart, kIntervalExponent);
    const double per_picture = detailed * upscale * kShareOfPairBits *
                               (key_share * kKeyPictureWeight * intra + (1.0 - key_share) * inter) *
                               std::exp2((H264_COST_FACTOR - factor) / kFactorStepThatHalves);
    return per_picture * pictures_per_second;
}
