/*
 * Picks the part of a long sound that a gain is tried on. The interleaved samples are cut into
 * fixed blocks spanning every channel, the blocks are ranked by energy, evenly spaced ranks are
 * taken, and those blocks are joined back in time order.
 */
#include "sound/trial_part.h"

#include <algorithm>

namespace {

struct Block {
    size_t first;  // the index of its first sample
    double energy;
};

// A trailing partial block is dropped; energy is the sum of squares over every channel's samples.
std::vector<Block> grid_blocks(const std::vector<int16_t>& samples, size_t block) {
    std::vector<Block> blocks;
    for (size_t first = 0; first + block <= samples.size(); first += block) {
        double energy = 0.0;
        for (size_t at = first; at < first + block; ++at) energy += static_cast<double>(samples[at]) * samples[at];
        blocks.push_back({first, energy});
    }
    return blocks;
}

}  // namespace

std::vector<int16_t> trial_part(const std::vector<int16_t>& samples, int channels, int rate) {
    // At 48000 Hz stereo: 20 × 48000 × 2 = 1920000 values.
    const auto whole = static_cast<size_t>(kWholeTrialSeconds * rate) * channels;
    if (channels <= 0 || rate <= 0 || samples.size() <= whole) return samples;
    const auto block = static_cast<size_t>(kTrialBlockSeconds * rate) * channels;
    std::vector<Block> blocks = grid_blocks(samples, block);
    // With 3-second blocks of 288000 values at that rate, 1920000 / 288000 gives 6 blocks.
    const size_t wanted = std::min(whole / block, blocks.size());
    // The stable sort keeps blocks of equal energy in time order.
    std::stable_sort(blocks.begin(), blocks.end(), [](const Block& a, const Block& b) { return a.energy > b.energy; });
    // The middle block of each of `wanted` equal runs of the ranking.
    std::vector<size_t> picked;
    // With 100 ranked blocks and 6 wanted, ranks 8, 25, 41, 58, 75 and 91 are taken.
    for (size_t i = 0; i < wanted; ++i) picked.push_back(blocks[(2 * i + 1) * blocks.size() / (2 * wanted)].first);
    // Back to time order, so the part plays in the sound's own order.
    std::sort(picked.begin(), picked.end());
    std::vector<int16_t> part;
    part.reserve(wanted * block);
    for (const size_t first : picked) part.insert(part.end(), samples.begin() + first, samples.begin() + first + block);
    return part;
}
