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

// What the true peak can be at most, read from the samples alone: the loudest of them raised by the
// most a real wave rises between samples (dBTP; the meter's floor for silence). Where that bound
// already keeps the levelled sound under its ceiling, the true peak need not be measured.
double true_peak_bound(const std::vector<int16_t>& samples);
