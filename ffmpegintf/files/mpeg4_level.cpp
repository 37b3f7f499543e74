/*
 * Chooses an MPEG-4 Part 2 profile and level from an encoder's picture size, frame rate and bit
 * rate. mpeg4_label converts these into macroblocks per picture, macroblocks per second and
 * kilobits per second. lowest_level then scans the chosen profile's table in order, and
 * label_mpeg4_encoder fills the label in only when neither profile nor level was set.
 */
#include "files/mpeg4_level.h"

#include <algorithm>
#include <iterator>

#include "cvtr.h"

namespace {

struct LevelLimits {
    int level;
    long long macroblocks;            // per picture
    long long macroblocks_per_second;
    long long kilobits_per_second;
};

// The limits of ISO/IEC 14496-2 Annex N, lowest level first.
constexpr LevelLimits simple_levels[] = {
    {1, 99, 1485, 64},    {9, 99, 1485, 128},        {2, 396, 5940, 128},          {3, 396, 11880, 384},
    {4, 1200, 36000, 4000}, {5, 1620, 40500, 8000}, {6, 3600, 108000, 12000},
};
constexpr LevelLimits advanced_simple_levels[] = {
    {1, 99, 2970, 128},  {2, 396, 5940, 384},    {3, 396, 11880, 768},
    {7, 396, 11880, 1500}, {4, 792, 23760, 3000}, {5, 1620, 48600, 8000},
};

template <size_t N>
int lowest_level(const LevelLimits (&levels)[N], long long macroblocks, double per_second, long long kilobits) {
    for (const LevelLimits& limits : levels) {
        if (macroblocks <= limits.macroblocks && per_second <= limits.macroblocks_per_second + 0.5 &&
            kilobits <= limits.kilobits_per_second)
            return limits.level;
    }
    return std::end(levels)[-1].level;
}

}  // namespace

Mpeg4Label mpeg4_label(int width, int height, double frames_per_second, long long bits_per_second,
                       bool advanced_tools) {
    // Dimensions round up to 16. For example, 352x288 gives 22 × 18 = 396 macroblocks, and at 25
    // fps 9,900 per second, which is Simple level 3 at up to 384 kbit/s.
    const long long macroblocks = static_cast<long long>((width + 15) / 16) * ((height + 15) / 16);
    const double per_second = static_cast<double>(macroblocks) * frames_per_second;
    // Rounds up, so 64,001 bit/s counts as 65 kbit/s.
    const long long kilobits = (bits_per_second + 999) / 1000;
    if (advanced_tools)
        return {FF_PROFILE_MPEG4_ADVANCED_SIMPLE, lowest_level(advanced_simple_levels, macroblocks, per_second, kilobits)};
    return {FF_PROFILE_MPEG4_SIMPLE, lowest_level(simple_levels, macroblocks, per_second, kilobits)};
}

void label_mpeg4_encoder(AVCodecContext* enc) {
    if (enc->codec_id != AV_CODEC_ID_MPEG4 || enc->profile != FF_PROFILE_UNKNOWN || enc->level != FF_LEVEL_UNKNOWN)
        return;
    const bool advanced = enc->max_b_frames > 0 || (enc->flags & (AV_CODEC_FLAG_QPEL | AV_CODEC_FLAG_INTERLACED_DCT |
                                                                  AV_CODEC_FLAG_INTERLACED_ME));
    // The frame rate is the inverse time base, e.g. 1/25 gives 25. It is 0 when the base's
    // numerator is not positive.
    const double rate = enc->time_base.num > 0 ? 1.0 / av_q2d(enc->time_base) : 0.0;
    const Mpeg4Label label =
        mpeg4_label(enc->width, enc->height, rate, std::max<long long>(enc->bit_rate, enc->rc_max_rate), advanced);
    enc->profile = label.profile;
    enc->level = label.level;
}
