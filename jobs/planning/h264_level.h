// The H.264 level that phones' decoders need for a picture size and frame rate.
#pragma once

// The level for pictures of width x height at frames_per_second, as its level_idc (30 for level 3,
// 31 for 3.1, ...): the lowest level whose frame size and macroblock rate limits hold them. Beyond
// every table entry it gives the highest one.
int h264_level(int width, int height, double frames_per_second);

// What a decoder of a level must take from a Main profile stream: the rate of coded pictures and
// the buffer that evens it out. A file whose encoder keeps within both plays on every phone of
// the level, however busy its pictures.
struct H264RateLimit {
    int max_kbits_per_second;
    int buffer_kbits;
};

// The limit of the level_idc that h264_level() gives; below level 3 the limit of level 3, above
// the table the highest one's.
H264RateLimit h264_level_rate_limit(int level_idc);
