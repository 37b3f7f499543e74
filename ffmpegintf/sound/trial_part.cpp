#include "sound/trial_part.h"

#include <algorithm>

std::vector<int16_t> trial_part(const std::vector<int16_t>& samples, int channels, int rate) {
    const auto whole = static_cast<int64_t>(kWholeTrialSeconds * rate) * channels;
    if (channels <= 0 || rate <= 0 || static_cast<int64_t>(samples.size()) <= whole) return samples;
    // A block is as long as the loudness meter's short-term window, so that the limiter and the
    // meter see each part as they would in the whole; the blocks' starts fall on no rhythm of the
    // sound but its length's.
    const auto block = static_cast<int64_t>(kTrialBlockSeconds * rate) * channels;
    const int64_t blocks = whole / block;
    const int64_t stride = static_cast<int64_t>(samples.size()) / blocks / channels * channels;
    std::vector<int16_t> part;
    part.reserve(static_cast<size_t>(blocks * block));
    for (int64_t at = 0; at + block <= static_cast<int64_t>(samples.size()) && part.size() < static_cast<size_t>(blocks * block);
         at += stride)
        part.insert(part.end(), samples.begin() + at, samples.begin() + at + block);
    return part;
}
