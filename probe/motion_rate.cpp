#include "motion_rate.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Enough pictures to meet a phone's fastest stretch; few enough to read in a moment.
constexpr int kPicturesRead = 400;
// A source counts as varying when its fastest stretch runs this much faster than its average.
constexpr double kVaryingShare = 1.15;

bool interlaced(const AVStream* stream) {
    const AVFieldOrder order = stream->codecpar->field_order;
    return order == AV_FIELD_TT || order == AV_FIELD_BB || order == AV_FIELD_TB || order == AV_FIELD_BT;
}

// Seconds between the pictures of the first stretch, in presentation order.
std::vector<double> picture_intervals(AVFormatContext* input, const AVStream* stream) {
    std::vector<double> times;
    AVPacket* packet = av_packet_alloc();
    while (packet && static_cast<int>(times.size()) < kPicturesRead && av_read_frame(input, packet) >= 0) {
        if (packet->stream_index == stream->index && packet->pts != AV_NOPTS_VALUE)
            times.push_back(static_cast<double>(packet->pts) * av_q2d(stream->time_base));
        av_packet_unref(packet);
    }
    av_packet_free(&packet);
    std::sort(times.begin(), times.end());
    std::vector<double> intervals;
    for (size_t i = 1; i < times.size(); ++i)
        if (times[i] > times[i - 1]) intervals.push_back(times[i] - times[i - 1]);
    return intervals;
}

// The common rate nearest `rate` (timestamps in milliseconds make 60 per second look like 62.5
// or 58.8), or the rate itself, as a fraction.
AVRational common_rate(double rate) {
    const AVRational common[] = {{24000, 1001}, {24, 1}, {25, 1}, {30000, 1001}, {30, 1},
                                 {48, 1},       {50, 1}, {60000, 1001}, {60, 1}};
    const AVRational* nearest = nullptr;
    for (const AVRational& candidate : common)
        if (!nearest || std::fabs(av_q2d(candidate) - rate) < std::fabs(av_q2d(*nearest) - rate)) nearest = &candidate;
    if (std::fabs(av_q2d(*nearest) - rate) <= 0.05 * rate) return *nearest;
    return av_d2q(rate, 1001000);
}

AVRational capped(AVRational rate, int highest) { return av_q2d(rate) > highest ? AVRational{highest, 1} : rate; }

}  // namespace

AVRational motion_rate(AVFormatContext* input, const AVStream* stream, AVRational average, int highest) {
    if (average.num <= 0 || average.den <= 0) return average;
    if (interlaced(stream)) return capped({average.num * 2, average.den}, highest);
    std::vector<double> intervals = picture_intervals(input, stream);
    if (intervals.size() < 8) return average;
    // The shortest twentieth of the intervals: one stray timestamp is no stretch.
    std::nth_element(intervals.begin(), intervals.begin() + intervals.size() / 20, intervals.end());
    const double peak = 1.0 / intervals[intervals.size() / 20];
    if (peak < kVaryingShare * av_q2d(average)) return average;
    return capped(common_rate(peak), highest);
}
