// The true peak of a sound, measured by the filter library's meter over its loudest parts alone:
// finding it oversamples the sound fourfold or more and costs more than all else in measuring the
// loudness, while between its samples a wave rises only a little above them, so the parts whose
// samples stay well under the loudest cannot hold it.
#pragma once

#include <cstdint>
#include <vector>

// Signed 16-bit interleaved samples in the default layout of `channels`, at `rate`. The true peak
// in dBTP; the meter's floor for silence.
double loudest_true_peak(const std::vector<int16_t>& samples, int channels, int rate);
