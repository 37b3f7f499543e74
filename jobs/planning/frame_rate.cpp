/*
 * Works out the frame rate of a job and the frames it makes: a fixed list rate, or for MP4's
 * same-as-source choice the source's rate thinned by kept_frame_rate, which job_frames_per_second
 * and expected_frame_count both go through.
 */
#include "planning/frame_rate.h"

#include <algorithm>
#include <climits>

#include "planning/duration_text.h"

extern "C" {
#include <libavutil/rational.h>
}

namespace {

int clamp_to_int(long long value) {
    return static_cast<int>(std::clamp(value, static_cast<long long>(INT_MIN), static_cast<long long>(INT_MAX)));
}

}  // namespace

int frames_per_second(int frame_rate_index) {
    static const int rates[] = {5, 10, 12, 15, 18, 20, 22, 24, 25, 30};
    // Index 10, same as source, lands here too.
    if (frame_rate_index < 0 || frame_rate_index > 9) return 15;
    return rates[frame_rate_index];
}

bool keeps_source_frame_rate(const ConversionSettings& settings) {
    return is_mp4_format(settings.file_format) && settings.frame_rate == FRAME_RATE_SAME_AS_SOURCE;
}

SourceFrameRate kept_frame_rate(const SourceFrameRate& source_rate) {
    if (!source_rate.known()) return source_rate;
    long long denominator = source_rate.denominator;
    while (source_rate.numerator > MAX_KEPT_FRAMES_PER_SECOND * denominator) denominator += source_rate.denominator;
    int num = 0, den = 0;
    av_reduce(&num, &den, source_rate.numerator, denominator, INT_MAX);
    return {num, den};
}

double job_frames_per_second(const ConversionSettings& settings, const SourceFrameRate& source_rate) {
    if (!keeps_source_frame_rate(settings)) return frames_per_second(settings.frame_rate);
    const SourceFrameRate kept = kept_frame_rate(source_rate);
    return kept.known() ? static_cast<double>(kept.numerator) / kept.denominator : 30.0;
}

int expected_frame_count(const ConversionSettings& settings, const std::string& duration_text,
                         const SourceFrameRate& source_rate) {
    // Only whole seconds count; any fraction in the duration text is dropped.
    const long long seconds = duration_seconds(duration_text);
    if (!keeps_source_frame_rate(settings)) return clamp_to_int(seconds * frames_per_second(settings.frame_rate));
    const SourceFrameRate kept = kept_frame_rate(source_rate);
    if (!kept.known()) return 0;
    // Integer division truncates: 10 seconds at 30000/1001 gives 299 frames.
    return clamp_to_int(seconds * kept.numerator / kept.denominator);
}
