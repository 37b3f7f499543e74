// The part of a long sound that the gain is tried on: trying a gain runs the limiter and the meter,
// and through a speech coder the coder, over what is tried, so a film's whole length would cost
// as much as its conversion. Short sounds are tried whole.
#pragma once

#include <cstdint>
#include <vector>

// Signed 16-bit interleaved samples of `channels` at `rate`: all of them when they last at most
// kWholeTrialSeconds, else blocks of kTrialBlockSeconds spread evenly over the sound, as many as
// fill kWholeTrialSeconds.
std::vector<int16_t> trial_part(const std::vector<int16_t>& samples, int channels, int rate);

constexpr double kWholeTrialSeconds = 20.0;
constexpr double kTrialBlockSeconds = 3.0;
