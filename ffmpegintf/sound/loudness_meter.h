// Integrated loudness (ITU-R BS.1770, gated as EBU R128 asks) and true peak of a sound, measured
// by the filter library's own loudness meter.
#pragma once

#include <cstdint>

#include "owners.h"

struct LoudnessReading {
    double integrated = -70.0;  // LUFS; -70 (the meter's floor) for silence
    double true_peak = -144.0;  // dBTP
};

class LoudnessMeter {
public:
    // Finding the true peak oversamples the sound and costs more than the loudness itself: a
    // meter that is asked for the loudness alone leaves it out (its reading's true peak stays at
    // the floor).
    enum class Reads { LoudnessAndTruePeak, LoudnessOnly };
    explicit LoudnessMeter(Reads reads = Reads::LoudnessAndTruePeak) : reads_(reads) {}
    ~LoudnessMeter();
    LoudnessMeter(const LoudnessMeter&) = delete;
    LoudnessMeter& operator=(const LoudnessMeter&) = delete;

    // Measures the frame's samples; the first frame fixes the format, rate and channel layout
    // every later one must have. False when the meter cannot take it.
    bool add(const AVFrame* frame);
    // Signed 16-bit interleaved samples, `count` per channel, in the default layout of `channels`.
    bool add_s16(const int16_t* samples, int count, int channels, int rate);
    // Ends the measurement; what was measured so far.
    LoudnessReading finish();

private:
    bool open(const AVFrame* frame);
    void take_readings();
    void release_quietly();

    FilterGraphPtr graph_;
    AVFilterContext* source_ = nullptr;
    AVFilterContext* sink_ = nullptr;
    FramePtr block_;
    FramePtr measured_;
    LoudnessReading reading_;
    Reads reads_;
    bool failed_ = false;
    bool finished_ = false;
};

inline double decibels(double linear) { return linear > 0 ? 20.0 * __builtin_log10(linear) : -144.0; }
