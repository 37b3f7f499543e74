// The one gain that brings a measured sound to a loudness target, as far as the true-peak limiter
// behind it can hold the peaks without being heard.
#pragma once

#include <functional>
#include <optional>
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

// A trial of a gain (dB): the loudness the sound comes to once levelled by it, and coded and
// decoded again where the encoder changes it (there with its true peak as well, which the coding
// lifts anew); nothing when it cannot be measured.
using LoudnessTrial = std::function<std::optional<LoudnessReading>(double gain)>;

// The gain once more after trying it up to `tries` times, each try correcting the gain by what the
// last one missed: the limiter takes some of the loudness with the peaks and a speech coder drops
// what it cannot model, and the gain makes up for both, a little past the limit loudness_gain()
// keeps to. A try whose true peak passes the ceiling lowers the gain by as much. The shortfall is
// what the tries foresee the sound to stay under the target.
LoudnessGain tried_gain(const LoudnessGain& first, const LoudnessReading& measured, double target, double ceiling,
                        int tries, const LoudnessTrial& trial);

// The row's words for a sound that could not reach its target, "" when it did: "sound raised
// 12 dB, 3 dB short of the target".
std::string shortfall_text(const LoudnessGain& gain);

// The loudness (dB) an encoder's coding takes from speech, which the gain makes up for where the
// coded sound cannot be measured.
double coding_loss(AVCodecID encoder);

// The loudness (dB) a perceptual coder's band limit takes from the sound, which the gain makes up
// for beforehand, where no trial codes the sound.
double band_loss(AVCodecID encoder);

// How long the limiter takes to let go after a peak for an encoder (ms).
double limiter_release_ms(AVCodecID encoder);

// The limiter's ceiling on samples for an encoder (dBFS): below the true-peak ceiling by what the
// encoder and the peaks between samples may add.
double limiter_ceiling(AVCodecID encoder);
