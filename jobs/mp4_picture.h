// The picture side of MP4 jobs: fitting a source into an MP4 target, and the H.264 level the
// result needs.
#pragma once

#include "command_builder.h"

// fit_picture() for an MP4 target: exactly target.width x target.height in every mode. Bands are
// multiples of 2 and the scaled picture plus its two bands fills the target; crops are measured in
// source pixels, which the engine takes off before it scales.
FittedPicture fit_mp4_picture(const PictureTarget& target, ZoomMode mode, int source_width, int source_height);

// The H.264 level that a decoder needs for pictures of width x height at frames_per_second, as
// its level_idc (30 for level 3, 31 for 3.1, ...): the lowest level whose frame size and
// macroblock rate limits hold them. Beyond every table entry it gives the highest one.
int h264_level(int width, int height, double frames_per_second);
