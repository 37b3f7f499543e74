// Fitting a source into exactly its target picture (every MP4 job; 3GP jobs of narrow sources
// and of sources with non-square pixels), and the H.264 level that MP4 pictures need.
#pragma once

#include "planning/command_builder.h"

// fit_picture() into exactly target.width x target.height in every mode, on the shape the source
// shows. Bands are multiples of 2 and the scaled picture plus its two bands fills the target;
// crops are measured in the source's upright coded pixels, which the engine takes off before it
// scales, so that what stays shows at the target's shape.
FittedPicture fit_to_target(const PictureTarget& target, ZoomMode mode, const PictureShape& source);

// The H.264 level that a decoder needs for pictures of width x height at frames_per_second, as
// its level_idc (30 for level 3, 31 for 3.1, ...): the lowest level whose frame size and
// macroblock rate limits hold them. Beyond every table entry it gives the highest one.
int h264_level(int width, int height, double frames_per_second);
