// A sampled picture brought to a measuring size in the encoders' format.
#pragma once

#include "owners.h"

extern "C" {
#include <libavutil/frame.h>
}

// `picture` at `width` x `height` in 4:2:0, scaled as the converter scales; nullptr when it
// cannot be made.
FramePtr scaled_picture(const AVFrame& picture, int width, int height);

// The middle `width` x `height` of `picture` at its own scale in 4:2:0; nullptr where the picture is
// not larger than that both ways, or the cut cannot be made.
FramePtr cut_picture(const AVFrame& picture, int width, int height);
