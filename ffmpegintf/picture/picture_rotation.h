// Pictures that a player shows turned (phones store their recordings as the sensor sees them and
// a display matrix that turns them upright). The engine turns them itself, so that formats
// without a display matrix show them upright too.
#pragma once

#include "owners.h"

// Degrees clockwise (0, 90, 180 or 270) a player turns the pictures of `stream`, from its display
// matrix; 0 without one or for angles that are not a quarter turn.
int display_rotation(const AVStream* stream);

// True when the rotation swaps width and height.
inline bool swaps_sides(int rotation) { return rotation == 90 || rotation == 270; }

// A new picture: `picture` turned `rotation` degrees clockwise, in its own pixel format when that
// is planar YUV subsampled alike both ways (its depth and range stay), else in yuv420p. nullptr
// when it cannot be made; the caller owns the result.
FramePtr rotated_picture(const AVFrame* picture, int rotation);
