// One gain for the whole sound, then a true-peak limiter: the sound path's last step before the
// encoder when loudness is evened out. Both are the filter library's own; the limiter looks ahead
// and its delay is taken back out, so the samples keep their times.
#pragma once

#include <cstdint>
#include <vector>

#include "owners.h"

class LoudnessLeveller {
public:
    // `gain` is linear; `ceiling` the limiter's linear sample ceiling, `release_ms` how long it
    // takes to let go after a peak. Signed 16-bit interleaved samples in the default layout of
    // `channels`, at `rate`. ok() is false when the library cannot make the filters.
    LoudnessLeveller(double gain, double ceiling, double release_ms, int channels, int rate);
    LoudnessLeveller(const LoudnessLeveller&) = delete;
    LoudnessLeveller& operator=(const LoudnessLeveller&) = delete;

    bool ok() const { return graph_ != nullptr; }
    // Levels `count` samples per channel; nullptr ends the sound and gives back what the limiter
    // still held. The levelled samples (bytes) stay valid until the next call.
    const std::vector<uint8_t>& level(const uint8_t* samples, int count);
    // Samples per channel taken in and not yet given back.
    int64_t held() const { return taken_ - given_; }

private:
    FilterGraphPtr graph_;
    AVFilterContext* source_ = nullptr;
    AVFilterContext* sink_ = nullptr;
    FramePtr block_;
    std::vector<uint8_t> levelled_;
    int channels_ = 0;
    int rate_ = 0;
    int64_t taken_ = 0;
    int64_t given_ = 0;
    bool ended_ = false;
};
