#include "sound/loudest_true_peak.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "sound/loudness_meter.h"

namespace {

// A part measured is a block whose loudest sample comes within this of the sound's loudest:
// between samples a wave rises over them by some tenths of a decibel, by three in the worst case
// a real sound has (a square wave near the top of the band).
constexpr double kMostRiseBetweenSamples = 3.0;
constexpr double kBlockSeconds = 0.05;
// Each part is measured with this much of the sound around it, faded in and out, so that the
// jumps from one part to the next are no peaks of their own.
constexpr double kFadeSeconds = 0.01;

int loudest_in(const std::vector<int16_t>& samples, size_t from, size_t to) {
    int loudest = 0;
    for (size_t at = from; at < to; ++at) loudest = std::max(loudest, std::abs(static_cast<int>(samples[at])));
    return loudest;
}

// Appends the frames [from, to) of `samples` with a fade of `fade` frames at each side, taken from
// the sound before and after them.
void add_part(const std::vector<int16_t>& samples, int channels, int64_t from, int64_t to, int64_t fade,
              std::vector<int16_t>& parts) {
    const int64_t frames = static_cast<int64_t>(samples.size()) / channels;
    const int64_t start = std::max<int64_t>(0, from - fade), end = std::min(frames, to + fade);
    for (int64_t frame = start; frame < end; ++frame) {
        double weight = 1.0;
        if (frame < from) weight = 0.5 - 0.5 * std::cos(M_PI * static_cast<double>(frame - start) / (from - start));
        if (frame >= to) weight = 0.5 + 0.5 * std::cos(M_PI * static_cast<double>(frame - to + 1) / (end - to));
        for (int channel = 0; channel < channels; ++channel)
            parts.push_back(static_cast<int16_t>(std::lround(weight * samples[frame * channels + channel])));
    }
}

}  // namespace

double true_peak_bound(const std::vector<int16_t>& samples) {
    const int loudest = loudest_in(samples, 0, samples.size());
    if (loudest == 0) return LoudnessReading{}.true_peak;
    return 20.0 * std::log10(loudest / 32768.0) + kMostRiseBetweenSamples;
}

double loudest_true_peak(const std::vector<int16_t>& samples, int channels, int rate) {
    if (channels <= 0 || rate <= 0 || samples.empty()) return LoudnessReading{}.true_peak;
    const double threshold = loudest_in(samples, 0, samples.size()) * std::pow(10.0, -kMostRiseBetweenSamples / 20.0);
    const int64_t frames = static_cast<int64_t>(samples.size()) / channels;
    const auto block = std::max<int64_t>(1, std::lround(kBlockSeconds * rate));
    const auto fade = std::max<int64_t>(1, std::lround(kFadeSeconds * rate));
    std::vector<int16_t> parts;
    int64_t run_start = -1;  // the first frame of the loud blocks that follow each other
    for (int64_t at = 0; at < frames; at += block) {
        const int64_t end = std::min(frames, at + block);
        const bool loud = loudest_in(samples, at * channels, end * channels) >= threshold;
        if (loud && run_start < 0) run_start = at;
        if (!loud && run_start >= 0) {
            add_part(samples, channels, run_start, at, fade, parts);
            run_start = -1;
        }
    }
    if (run_start >= 0) add_part(samples, channels, run_start, frames, fade, parts);
    LoudnessMeter meter;
    meter.add_s16(parts.data(), static_cast<int>(parts.size() / channels), channels, rate);
    return meter.finish().true_peak;
}
