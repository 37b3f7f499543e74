// The first run over a sound when its loudness is evened out: the chosen part of one stream of an
// input, read again from the file on its own (the pictures are skipped unread), brought to the
// channel count and rate the output gets, and measured.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "sound/loudness_meter.h"

struct SoundSurvey {
    std::string url;                 // the input, as it was opened
    const AVInputFormat* format = nullptr;  // the input's format, when it was forced
    const AVCodecParameters* parameters = nullptr;  // the stream's, as the opened input found them
    int stream_index = 0;
    int64_t time_offset = 0;         // microseconds added to the stream's times to give the output's
    int64_t from = 0;                // the output's first and last microsecond; until <= 0: to the end
    int64_t until = 0;
    int channels = 1;                // the output's layout (the default one of this many) and rate
    int rate = 8000;
};

struct SurveyResult {
    // Where the samples are kept, the true peak is only bounded (true_peak_bound()): measuring it is
    // the dearest part of the survey, and measure_true_peak() does it where the bound may matter.
    LoudnessReading reading;
    bool true_peak_bounded = false;
    // The samples measured (signed 16-bit interleaved), kept when they take at most
    // kMostKeptSurveyBytes: the gain can then be tried on them through the limiter.
    std::vector<int16_t> samples;
};
constexpr size_t kMostKeptSurveyBytes = size_t{256} << 20;

// The loudness the output's sound has before any gain; nothing when the input cannot be read again
// or holds no sound in that part.
std::optional<SurveyResult> survey_loudness(const SoundSurvey& survey);

// Replaces a bounded true peak by the measured one.
void measure_true_peak(SurveyResult& result, int channels, int rate);
