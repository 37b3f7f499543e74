#include "sound/loudness_gain.h"

#include <algorithm>
#include <cmath>

namespace {

// The most the limiter may take off the loudest peak. Beyond it a quiet film's dialogue would
// duck under every shout and door slam, which is heard as pumping: such a sound is raised only
// as far as this allows, and stays short of the target.
constexpr double kMostLimiting = 6.0;
// What the gain may add past that to make up for the loudness the limiter took with the peaks. A
// speech coder's output needs most of it: whatever the limiter held, the coding lifts the peaks
// of voiced speech anew, and each decibel of gain past the limit adds only a fifth of one.
constexpr double kMostMakeUp = 4.0;

// A trial that lands this close to the target needs no other.
constexpr double kCloseEnough = 0.25;
// A tried sound's true peak this far under the ceiling leaves room for what differs between the
// try and the conversion.
constexpr double kPeakMargin = 0.1;
// Each decibel of gain adds at least this much loudness, however hard the limiter works.
constexpr double kLeastSlope = 0.1;

// Below this the meter has found no sound to measure (its gate's floor).
constexpr double kSilence = -69.0;

// Differences under half a decibel are no shortfall anyone hears, nor one the row should name.
constexpr double kAudibleShortfall = 0.5;

// Headroom of the limiter's sample ceiling under the true-peak ceiling: AAC's coding and the peaks
// between samples add up to about a decibel. The AMR speech codec reshapes the wave (its input
// filter and coarse pulses) and lifts peaks of voiced speech by 4 to 5 dB past a limiter, as
// measured on the decoded sound; half a decibel more keeps its true peak under the ceiling.
constexpr double kAacHeadroom = 1.0;
constexpr double kAmrHeadroom = 5.5;
// The AMR speech codec drops the top of the band and its input filter the bottom: the decoded
// sound measures about a decibel less loud than what went in (0.7 to 1.5 dB on speech and music).
constexpr double kAmrCodingLoss = 1.0;

// AAC at the rates jobs use cuts the top of the band: the decoded sound measures 0.0 to 0.1 dB less
// loud than what went in on speech and music and 0.9 dB less on loud noisy bursts, whose weighting
// for loudness counts the top of the band most. Making up part of it keeps both within reach.
constexpr double kAacBandLoss = 0.4;

bool is_speech_coder(AVCodecID encoder) { return encoder == AV_CODEC_ID_AMR_NB || encoder == AV_CODEC_ID_AMR_WB; }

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

LoudnessGain tried_gain(const LoudnessGain& first, const LoudnessReading& measured, double target, double ceiling,
                        int tries, const LoudnessTrial& trial) {
    if (measured.integrated < kSilence) return first;
    double most = ceiling + kMostLimiting + kMostMakeUp - measured.true_peak;
    double gain = first.gain, slope = 1.0;
    std::optional<LoudnessReading> last;
    double last_gain = 0.0;
    for (int tried = 0; tried < tries; ++tried) {
        const std::optional<LoudnessReading> reached = trial(gain);
        if (!reached || reached->integrated < kSilence) break;
        // Past the limiter each decibel of gain adds less than a decibel of loudness.
        if (last && std::abs(gain - last_gain) > 0.05)
            slope = std::clamp((reached->integrated - last->integrated) / (gain - last_gain), kLeastSlope, 1.0);
        last_gain = gain;
        last = reached;
        const double over = reached->true_peak - (kTruePeakCeiling - kPeakMargin);
        if (over > 0) most = std::min(most, gain - over);
        if (over <= 0 && std::abs(target - reached->integrated) < kCloseEnough) break;
        gain = std::min(gain + (target - reached->integrated) / slope, most);
        if (std::abs(gain - last_gain) < 0.05) break;
    }
    if (!last) return first;
    const double foreseen = last->integrated + slope * (gain - last_gain);
    return LoudnessGain{gain, std::max(0.0, target - foreseen)};
}

std::string shortfall_text(const LoudnessGain& gain) {
    if (gain.short_of_target < kAudibleShortfall) return {};
    const long raised = std::lround(gain.gain);
    const long short_by = std::max(1L, std::lround(gain.short_of_target));
    return "sound raised " + std::to_string(raised) + " dB, " + std::to_string(short_by) + " dB short of the target";
}

double coding_loss(AVCodecID encoder) {
    return is_speech_coder(encoder) ? kAmrCodingLoss : 0.0;
}

double band_loss(AVCodecID encoder) { return encoder == AV_CODEC_ID_AAC ? kAacBandLoss : 0.0; }

double limiter_release_ms(AVCodecID encoder) {
    // Slow enough that speech under the limiter does not flutter and bass does not ripple, fast
    // enough that a loud burst does not hold the sound down after it. A speech coder's input
    // filter takes the bass away, and its peaks are lifted anew by its coding whatever the limiter
    // did: there a quicker release holds the syllables' peaks alone, which gains a decibel of
    // loudness under the same ceiling.
    return is_speech_coder(encoder) ? 50.0 : 150.0;
}

double limiter_ceiling(AVCodecID encoder) {
    return kTruePeakCeiling - (is_speech_coder(encoder) ? kAmrHeadroom : kAacHeadroom);
}
