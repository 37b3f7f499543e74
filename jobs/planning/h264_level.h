// The H.264 level that phones' decoders need for a picture size and frame rate.
#pragma once

// The level for pictures of width x height at frames_per_second, as its level_idc (30 for level 3,
// 31 for 3.1, ...): the lowest level whose frame size and macroblock rate limits hold them. Beyond
// every table entry it gives the highest one.
int h264_level(int width, int height, double frames_per_second);
