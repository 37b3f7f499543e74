/*
 * Picks an H.264 level from a picture's macroblock count and macroblock rate, and looks up the bit
 * rate and buffer that a level's decoder must take.
 */
#include "planning/h264_level.h"

#include <algorithm>
#include <iterator>

int h264_level(int width, int height, double frames_per_second) {
    struct Level {
        int idc;
        long long max_frame_macroblocks;
        double max_macroblocks_per_second;
    };
    static const Level levels[] = {
        {30, 1620, 40500},  {31, 3600, 108000},  {32, 5120, 216000},   {40, 8192, 245760},
        {42, 8704, 522240}, {51, 36864, 983040}, {52, 36864, 2073600},
    };
    // Sizes round up to whole 16 x 16 macroblocks: 1280 x 720 is 80 x 45 = 3600, which at 30 fps
    // gives 108000 per second and level 31, at 60 fps 216000 and level 32.
    const long long macroblocks = static_cast<long long>((width + 15) / 16) * ((height + 15) / 16);
    const double rate = macroblocks * std::max(frames_per_second, 0.0);
    for (const Level& level : levels)
        if (macroblocks <= level.max_frame_macroblocks && rate <= level.max_macroblocks_per_second) return level.idc;
    return std::end(levels)[-1].idc;
}

H264RateLimit h264_level_rate_limit(int level_idc) {
    struct Limit {
        int idc;
        H264RateLimit limit;
    };
    // MaxBR and MaxCPB of the levels' table, in the units of the coded pictures themselves, which
    // is how the encoder's rate cap counts them for Main profile.
    static const Limit limits[] = {
        {30, {10000, 10000}},  {31, {14000, 14000}},   {32, {20000, 20000}},   {40, {20000, 25000}},
        {41, {50000, 62500}},  {42, {50000, 62500}},   {50, {135000, 135000}}, {51, {240000, 240000}},
        {52, {240000, 240000}},
    };
    const Limit* found = std::begin(limits);
    for (const Limit& entry : limits)
        if (entry.idc <= level_idc) found = &entry;
    return found->limit;
}
