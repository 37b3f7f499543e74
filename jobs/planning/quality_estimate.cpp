#include "planning/quality_estimate.h"

#include <algorithm>
#include <cmath>

#include "planning/h264_level.h"
#include "planning/size_estimate.h"

namespace {

// Bits per pixel per picture at the reference factor, and the factor step that halves them, from
// the quality benchmark's six scenes at 1280 x 720 (see video_quality.cpp): their geometric mean at
// factor 20 is 1695 kbit/s over 23 million pixels a second, and the moving scenes' median falls
// from 3095 to 1640 kbit/s between 18 and 22. Scene by scene the files lie between 0.4 and 2.4
// times this (a still or a clean slow pan below, grain above): a measure of the source is for them.
constexpr double kReferenceFactor = 20.0;
constexpr double kBitsPerPixelAtReference = 0.074;
constexpr double kFactorStepThatHalves = 4.4;

// The container's header and its index per picture and per AAC frame, as for MP4 elsewhere.
constexpr double kHeaderBytes = 1200.0;
constexpr double kIndexBytesPerPicture = 18.0;

}  // namespace

double constant_quality_video_bits_per_second(int factor, const PictureTarget& target, double frames_per_second,
                                              double measured) {
    const double bits_per_pixel = kBitsPerPixelAtReference * std::exp2((kReferenceFactor - factor) / kFactorStepThatHalves);
    const double rate = measured > 0 ? measured : bits_per_pixel * target.width * target.height * frames_per_second;
    const H264RateLimit cap = h264_level_rate_limit(h264_level(target.width, target.height, frames_per_second));
    return std::min(rate, cap.max_kbits_per_second * 1000.0);
}

std::int64_t estimated_constant_quality_bytes(const ConversionSettings& settings, const PictureTarget& target,
                                              double duration_seconds, double frames_per_second, bool audio,
                                              double measured) {
    if (!(duration_seconds > 0.0) || !std::isfinite(duration_seconds)) return 0;
    const double video =
        constant_quality_video_bits_per_second(settings.quality_factor, target, frames_per_second, measured) / 8.0 +
        kIndexBytesPerPicture * frames_per_second;
    const double sound = audio ? audio_bytes_per_second(settings) : 0.0;
    return std::llround(kHeaderBytes + (video + sound) * duration_seconds);
}
