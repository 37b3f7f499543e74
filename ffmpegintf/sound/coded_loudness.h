// The loudness a sound comes to once coded and decoded again, for the speech coders, which change
// it by what they cannot model.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "sound/loudness_meter.h"

// The integrated loudness and true peak of `samples` (signed 16-bit interleaved, in the default layout of
// `channels`, at `rate`) after `codec` codes them at `bit_rate` and its decoder reads them back;
// nothing when either cannot be opened or nothing came out.
std::optional<LoudnessReading> coded_loudness(const std::vector<int16_t>& samples, int channels, int rate, const AVCodec* codec,
                                     int64_t bit_rate);
