#include "media_probe.h"

#include "motion_rate.h"
#include "probe_input.h"

extern "C" {
#include <libavformat/avformat.h>
}

#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <memory>

namespace {

// Rates above this are timestamp resolutions, not pictures per second.
constexpr double MAX_SOURCE_FRAME_RATE = 240.0;

// The first video stream that is a picture sequence (cover art of a music file is listed as a
// video stream but is no picture to convert), or nullptr.
const AVStream* first_picture_stream(const AVFormatContext* input) {
    for (unsigned i = 0; i < input->nb_streams; ++i) {
        const AVStream* stream = input->streams[i];
        if (stream->codecpar->codec_type == AVMEDIA_TYPE_VIDEO && !(stream->disposition & AV_DISPOSITION_ATTACHED_PIC))
            return stream;
    }
    return nullptr;
}

// A picture stream's rate, reduced; false when the stream gives none below
// MAX_SOURCE_FRAME_RATE.
bool stream_frame_rate(const AVStream* stream, int& numerator, int& denominator) {
    // The average rate is what the pictures really come at; the base rate is only the finest
    // step of their timestamps, which for some containers is far above it. Where the two agree
    // within a per cent the base rate is the exact one: an average over a short clip comes out as
    // 1875/74 for 25 pictures a second, which no output frame grid should take.
    const AVRational average = stream->avg_frame_rate, base = stream->r_frame_rate;
    const bool base_is_exact = average.num > 0 && average.den > 0 && base.num > 0 && base.den > 0 &&
                               std::abs(av_q2d(base) / av_q2d(average) - 1.0) < 0.01;
    for (const AVRational rate : {base_is_exact ? base : average, base}) {
        if (rate.num > 0 && rate.den > 0 && av_q2d(rate) <= MAX_SOURCE_FRAME_RATE) {
            const AVRational reduced = av_mul_q(rate, AVRational{1, 1});
            numerator = reduced.num;
            denominator = reduced.den;
            return true;
        }
    }
    return false;
}

}  // namespace

std::string format_duration(int64_t duration_us) {
    if (duration_us == AV_NOPTS_VALUE || duration_us < 0) return UNKNOWN_DURATION_TEXT;
    const int64_t seconds = duration_us / 1000000;
    char text[64];
    std::snprintf(text, sizeof text, "%02" PRId64 ":%02" PRId64 ":%02" PRId64, seconds / 3600, (seconds / 60) % 60,
                  seconds % 60);
    return text;
}

bool probe_media_info(const std::string& path, std::string& type_text, std::string& duration_text,
                      std::string* error, PictureShape* shape, MediaLength* length,
                      StreamTracks* tracks) {
    const InputContextPtr input = open_with_stream_info(path, error);
    if (!input) return false;
    const AVInputFormat* format = input->iformat;
    type_text = format->long_name ? format->long_name : format->name;
    duration_text = format_duration(input->duration);
    if (const AVStream* stream = first_picture_stream(input.get()); stream && shape)
        *shape = stream_picture_shape(stream);
    if (length) {
        length->duration_us = input->duration == AV_NOPTS_VALUE || input->duration < 0 ? -1 : input->duration;
        length->bit_rate = std::max<int64_t>(input->bit_rate, 0);
        if (const AVStream* stream = first_picture_stream(input.get())) {
            length->has_video = true;
            stream_frame_rate(stream, length->frame_rate_numerator, length->frame_rate_denominator);
            const AVRational motion =
                motion_rate(input.get(), stream, {length->frame_rate_numerator, length->frame_rate_denominator},
                            MAX_MOTION_FRAMES_PER_SECOND);
            length->motion_rate_numerator = motion.num;
            length->motion_rate_denominator = motion.den;
        }
        for (unsigned i = 0; i < input->nb_streams; ++i)
            length->has_audio = length->has_audio || input->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_AUDIO;
    }
    if (tracks) *tracks = list_stream_tracks(input.get());
    return true;
}

bool probe_duration_seconds(const std::string& path, double& seconds, std::string* error) {
    const InputContextPtr input = open_with_stream_info(path, error);
    if (!input) return false;
    if (input->duration == AV_NOPTS_VALUE || input->duration <= 0) {
        if (error) *error = "no duration";
        return false;
    }
    seconds = static_cast<double>(input->duration) / AV_TIME_BASE;
    return true;
}

bool probe_picture_shape(const std::string& path, PictureShape& shape, std::string* error) {
    const InputContextPtr input = open_with_stream_info(path, error);
    if (!input) return false;
    if (const AVStream* stream = first_picture_stream(input.get())) {
        shape = stream_picture_shape(stream);
        return true;
    }
    if (error) *error = "no video stream";
    return false;
}

bool probe_picture_size(const std::string& path, int& width, int& height, std::string* error) {
    PictureShape shape;
    if (!probe_picture_shape(path, shape, error)) return false;
    width = shape.width;
    height = shape.height;
    return true;
}

bool probe_frame_rate(const std::string& path, int& numerator, int& denominator, std::string* error) {
    const InputContextPtr input = open_with_stream_info(path, error);
    if (!input) return false;
    const AVStream* stream = first_picture_stream(input.get());
    if (!stream) {
        if (error) *error = "no video stream";
        return false;
    }
    if (stream_frame_rate(stream, numerator, denominator)) return true;
    if (error) *error = "no frame rate";
    return false;
}
