#include "planning/motion_rate.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "probe_input.h"

extern "C" {
#include <libavformat/avformat.h>
}

namespace {

// Enough pictures to meet a phone's fastest stretch; few enough to read in a moment.
constexpr int kPicturesRead = 400;
// A source counts as varying when its fastest stretch runs this much faster than its average.
constexpr double kVaryingShare = 1.15;

const AVStream* first_picture_stream(const AVFormatContext* input) {
    for (unsigned i = 0; i < input->nb_streams; ++i) {
        const AVStream* stream = input->streams[i];
        if (stream->codecpar->codec_type == AVMEDIA_TYPE_VIDEO && !(stream->disposition & AV_DISPOSITION_ATTACHED_PIC))
            return stream;
    }
    return nullptr;
}

bool interlaced(const AVStream* stream) {
    const AVFieldOrder order = stream->codecpar->field_order;
    return order == AV_FIELD_TT || order == AV_FIELD_BB || order == AV_FIELD_TB || order == AV_FIELD_BT;
}

double rate_of(const SourceFrameRate& rate) { return static_cast<double>(rate.numerator) / rate.denominator; }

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
SourceFrameRate common_rate(double rate) {
    const SourceFrameRate common[] = {{24000, 1001}, {24, 1}, {25, 1}, {30000, 1001}, {30, 1},
                                      {48, 1},       {50, 1}, {60000, 1001}, {60, 1}};
    const SourceFrameRate* nearest = nullptr;
    for (const SourceFrameRate& candidate : common)
        if (!nearest || std::fabs(rate_of(candidate) - rate) < std::fabs(rate_of(*nearest) - rate)) nearest = &candidate;
    if (std::fabs(rate_of(*nearest) - rate) <= 0.05 * rate) return *nearest;
    const AVRational fraction = av_d2q(rate, 1001000);
    return {fraction.num, fraction.den};
}

SourceFrameRate capped(const SourceFrameRate& rate) {
    return rate_of(rate) > MAX_KEPT_FRAMES_PER_SECOND ? SourceFrameRate{MAX_KEPT_FRAMES_PER_SECOND, 1} : rate;
}

}  // namespace

SourceFrameRate motion_rate(const std::string& path, const SourceFrameRate& average) {
    if (!average.known()) return average;
    const InputContextPtr input = open_with_stream_info(path, nullptr);
    if (!input) return average;
    const AVStream* stream = first_picture_stream(input.get());
    if (!stream) return average;
    if (interlaced(stream)) return capped({average.numerator * 2, average.denominator});
    std::vector<double> intervals = picture_intervals(input.get(), stream);
    if (intervals.size() < 8) return average;
    // The shortest twentieth of the intervals: one stray timestamp is no stretch.
    std::nth_element(intervals.begin(), intervals.begin() + intervals.size() / 20, intervals.end());
    const double peak = 1.0 / intervals[intervals.size() / 20];
    if (peak < kVaryingShare * rate_of(average)) return average;
    return capped(common_rate(peak));
}
