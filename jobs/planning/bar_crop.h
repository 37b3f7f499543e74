// Black bars baked into a source, taken off before the picture is fitted: the fit then sees the
// picture's own shape, and the bars go to the engine as crops beside any crop of the fit.
#pragma once

#include "black_bars.h"
#include "picture_shape.h"
#include "planning/picture_geometry.h"

// The bars a job takes off a source of this shape: the row's bars when cropping is on and they
// leave a picture of at least two lines each way, else none.
BlackBars bars_to_crop(bool cropping, const PictureShape& source, const BlackBars& bars);

// The shape left once `bars` are taken off: the same pixels and turn, fewer of them.
PictureShape shape_inside_bars(const PictureShape& source, const BlackBars& bars);

// `fitted` (a fit of shape_inside_bars()) with the bars added to its crops and to its "-s" size,
// which the engine takes every crop off again.
FittedPicture with_bars_cropped(FittedPicture fitted, const BlackBars& bars);
