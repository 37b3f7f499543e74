// How big an MP4 file made at constant quality will be. Its size follows what the pictures hold:
// the estimate takes what the source's own pictures were measured to need where that is known,
// else the encoder's bits per pixel at the chosen factor for a source of typical complexity.
#pragma once

#include <cstdint>

#include "planning/conversion_settings.h"
#include "planning/picture_geometry.h"

// The video bits a second the H.264 encoder spends at constant rate factor `factor` on pictures
// of `target`'s size at `frames_per_second`, at most the level's maximum rate. `measured` is what
// the source's own pictures need at that factor, in bits a second (h264_picture_bits.h); 0: as
// the typical camera clip.
double constant_quality_video_bits_per_second(int factor, const PictureTarget& target, double frames_per_second,
                                              double measured = 0.0);

// The whole file: the video above for `duration_seconds`, the sound (when `audio`) and the
// container. 0 for a duration that is 0, negative or not a number.
std::int64_t estimated_constant_quality_bytes(const ConversionSettings& settings, const PictureTarget& target,
                                              double duration_seconds, double frames_per_second, bool audio,
                                              double measured = 0.0);
