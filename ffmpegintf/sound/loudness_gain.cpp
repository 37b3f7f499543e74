#include "sound/loudness_gain.h"

#include <algorithm>
#include <cmath>

namespace {

// The most the limiter may take off the loudest peak. Beyond it a quiet film's dialogue would
// duck under every shout and door slam, which is heard as pumping: such a sound is raised only
// as far as this allows, and stays short of the target.
constexpr double kMostLimiting = 6.0;
// What the gain may add past that to make up for the loudness the limiter took with the peaks.
constexpr double kMostMakeUp = 2.0;

// Below this the meter has found no sound to measure (its gate's floor).
constexpr double kSilence = -69.0;

// Differences under half a decibel are no shortfall anyone hears, nor one the row should name.
constexpr double kAudibleShortfall = 0.5;

// Headroom of the limiter's sample ceiling under the true-peak ceiling: AAC's coding and the peaks
// between samples add up to about a decibel. The AMR speech codec reshapes the wave (its input
// filter and coarse pulses) and lifts peaks of voiced speech by up to 4 dB, as measured.
constexpr double kAacHeadroom = 1.0;
constexpr double kAmrHeadroom = 5.0;
// The AMR speech codec drops the top of the band and its input filter the bottom: the decoded
// sound measures about a decibel less loud than what went in (0.7 to 1.5 dB on speech and music).
constexpr double kAmrCodingLoss = 1.0;

LoudnessGain capped(double wanted, double most) {
    LoudnessGain result;
    if (wanted <= 0) {
        result.gain = wanted;
        return result;
    }
    result.gain = std::clamp(most, 0.0, wanted);
    result.short_of_target = wanted - result.gain;
    return result;
}

}  // namespace

LoudnessGain loudness_gain(const LoudnessReading& measured, double target, double ceiling) {
    if (measured.integrated < kSilence) return {};
    return capped(target - measured.integrated, ceiling + kMostLimiting - measured.true_peak);
}

LoudnessGain made_up_for_limiting(const LoudnessGain& gain, const LoudnessReading& measured, double levelled,
                                  double target, double ceiling) {
    if (measured.integrated < kSilence || levelled < kSilence) return gain;
    const double lost = std::max(0.0, gain.gain - (levelled - measured.integrated));
    LoudnessGain result =
        capped(target - measured.integrated + lost, ceiling + kMostLimiting + kMostMakeUp - measured.true_peak);
    result.short_of_target = std::max(0.0, result.short_of_target - lost);
    return result;
}

LoudnessGain made_up_for_coding(const LoudnessGain& gain, const LoudnessReading& measured, double coded, double target,
                                double ceiling) {
    if (measured.integrated < kSilence || coded < kSilence) return gain;
    return capped(gain.gain + target - coded, ceiling + kMostLimiting + kMostMakeUp - measured.true_peak);
}

std::string shortfall_text(const LoudnessGain& gain) {
    if (gain.short_of_target < kAudibleShortfall) return {};
    const long raised = std::lround(gain.gain);
    const long short_by = std::max(1L, std::lround(gain.short_of_target));
    return "sound raised " + std::to_string(raised) + " dB, " + std::to_string(short_by) + " dB short of the target";
}

double coding_loss(AVCodecID encoder) {
    return encoder == AV_CODEC_ID_AMR_NB || encoder == AV_CODEC_ID_AMR_WB ? kAmrCodingLoss : 0.0;
}

double limiter_ceiling(AVCodecID encoder) {
    const bool amr = encoder == AV_CODEC_ID_AMR_NB || encoder == AV_CODEC_ID_AMR_WB;
    return kTruePeakCeiling - (amr ? kAmrHeadroom : kAacHeadroom);
}
