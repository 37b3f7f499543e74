// Decoded sound brought to signed 16-bit interleaved samples of a given channel count and rate, as
// the sound path mixes and resamples it: from the default layout of the decoded channel count to
// the default layout of the wanted one.
#pragma once

#include <cstdint>
#include <vector>

#include "owners.h"

class S16Converter {
public:
    S16Converter(int channels, int rate) : channels_(channels), rate_(rate) {}

    // The frame's samples, `count` per channel; null when none came out. They stay valid until the
    // next call.
    const int16_t* convert(const AVFrame* frame, int& count);

private:
    bool fits(const AVFrame* frame) const;
    bool remake(const AVFrame* frame);

    int channels_, rate_;
    SwrContextPtr converter_;
    int in_format_ = -1, in_rate_ = 0, in_channels_ = 0;
    std::vector<int16_t> samples_;
};
