// The scaling step of the video path: every picture is scaled into the target's size and pixel
// format and converted from its own colour into the target's, tone-mapped when it is HDR.
#pragma once

#include "transcode/transcode.h"

// Scales `picture` into `width` x `height` pixels of the target's pixel format at `data`, with the
// target's colour. Makes (and keeps in the target) the scaler and tone mapper the picture needs;
// false when no scaler can be made for it.
bool scale_picture(TargetStream& target, const AVFrame* picture, int width, int height, uint8_t* const data[4],
                   const int linesize[4]);

// True when `picture` has to pass the scaler for its colour alone.
bool colour_needs_scaler(const TargetStream& target, const AVFrame* picture);
