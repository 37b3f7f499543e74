// The one gain that brings a measured sound to a loudness target, as far as the true-peak limiter
// behind it can hold the peaks without being heard.
#pragma once

#include <string>

#include "sound/loudness_meter.h"

// The decoded output's true peak stays at or below this (dBTP).
constexpr double kTruePeakCeiling = -1.0;

struct LoudnessGain {
    double gain = 0.0;   // dB
    double short_of_target = 0.0;  // dB the sound stays under the target; 0 when it reaches it
};

// `ceiling` is the limiter's (dBFS, limiter_ceiling()).
LoudnessGain loudness_gain(const LoudnessReading& measured, double target, double ceiling);

// The gain once more after `gain` was tried through the limiter and the sound came to
// `levelled` (LUFS): the limiter took some of the loudness with the peaks, and the gain makes
// up for it, a little past the limit loudness_gain() keeps to.
LoudnessGain made_up_for_limiting(const LoudnessGain& gain, const LoudnessReading& measured, double levelled,
                                  double target, double ceiling);

// The gain once more after the sound, levelled with `gain`, came to `coded` (LUFS) through the
// encoder and its decoder: a speech coder drops what it cannot model (noise, the top of the band),
// by a decibel on speech and by ten on a noisy film mix. It is made up for as far as the limiter
// allows, and the rest is a shortfall the row names.
LoudnessGain made_up_for_coding(const LoudnessGain& gain, const LoudnessReading& measured, double coded, double target,
                                double ceiling);

// The row's words for a sound that could not reach its target, "" when it did: "sound raised
// 12 dB, 3 dB short of the target".
std::string shortfall_text(const LoudnessGain& gain);

// The loudness (dB) an encoder's coding takes from speech, which the gain makes up for where the
// coded sound cannot be measured.
double coding_loss(AVCodecID encoder);

// The limiter's ceiling on samples for an encoder (dBFS): below the true-peak ceiling by what the
// encoder and the peaks between samples may add.
double limiter_ceiling(AVCodecID encoder);
