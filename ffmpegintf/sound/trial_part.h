// The part of a long sound that the gain is tried on: trying a gain runs the limiter and the meter,
// and through a speech coder the coder, over what is tried, so a film's whole length would cost
// as much as its conversion. Short sounds are tried whole.
#pragma once

#include <cstdint>
#include <vector>

// Signed 16-bit interleaved samples of `channels` at `rate`: all of them when they last at most
// kWholeTrialSeconds, else as many blocks of kTrialBlockSeconds as fill kWholeTrialSeconds, in
// their order. The blocks are picked from the sound cut on a grid of kTrialBlockSeconds, evenly
// over the grid's blocks ranked by their energy: the loud and the quiet come into the part as
// often as into the whole, whatever rhythm the sound has (blocks picked at even times miss every
// burst of a sound whose bursts keep to a beat that divides the times).
std::vector<int16_t> trial_part(const std::vector<int16_t>& samples, int channels, int rate);

constexpr double kWholeTrialSeconds = 20.0;
constexpr double kTrialBlockSeconds = 3.0;
