/*
 * Decodes one picture of the best video stream near a position and converts it to opaque 32-bit
 * pixels. grab_picture seeks backward to before the target, then decodes until a picture reaches
 * it, keeping the latest picture as a fallback. to_rgb converts that picture at its coded size,
 * and preview_position picks the default position.
 */
#include "frame_grab.h"

#include "probe_input.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// A file with a long stretch without key pictures is not decoded to its end for a preview.
constexpr int kMostPicturesDecoded = 600;

// Stores the reason when the caller asked for one and returns false, so each failure takes one
// statement.
bool fail(std::string* error, const std::string& reason) {
    if (error) *error = reason;
    return false;
}

bool to_rgb(const AVFrame& frame, GrabbedPicture& picture, std::string* error) {
    const auto format = static_cast<AVPixelFormat>(frame.format);
    SwsContextPtr scaler(sws_getContext(frame.width, frame.height, format, frame.width, frame.height, AV_PIX_FMT_BGRA,
                                    SWS_BICUBIC, nullptr, nullptr, nullptr));
    if (!scaler) return fail(error, "the picture's pixel format cannot be converted");
    std::vector<std::uint32_t> pixels(static_cast<size_t>(frame.width) * static_cast<size_t>(frame.height));
    uint8_t* planes[4] = {reinterpret_cast<uint8_t*>(pixels.data()), nullptr, nullptr, nullptr};
    const int strides[4] = {frame.width * 4, 0, 0, 0};
    sws_scale(scaler.get(), frame.data, frame.linesize, 0, frame.height, planes, strides);
    // BGRA bytes in memory read as 0xAARRGGBB words on the little-endian machines Qt runs on;
    // the alpha is made opaque.
    for (std::uint32_t& pixel : pixels) pixel |= 0xff000000u;
    picture.width = frame.width;
    picture.height = frame.height;
    picture.pixels = std::move(pixels);
    return true;
}

}  // namespace

double preview_position(double duration_seconds, double longest) {
    // NaN fails the > 0 test, so unknown, zero, negative and infinite durations all give 0. For
    // example, 120 s gives min(12, 5) = 5, and 30 s gives 3.
    if (!(duration_seconds > 0) || !std::isfinite(duration_seconds)) return 0;
    return std::min(duration_seconds / 10.0, longest);
}

bool grab_picture(const std::string& path, std::optional<double> position_seconds, GrabbedPicture& picture,
                  std::string* error) {
    const InputContextPtr input = open_with_stream_info(path, error);
    if (!input) return false;

    const AVCodec* decoder = nullptr;
    const int index = av_find_best_stream(input.get(), AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
    if (index < 0 || !decoder) return fail(error, "no video stream");
    AVStream* stream = input->streams[index];
    const CodecContextPtr codec(avcodec_alloc_context3(decoder));
    if (!codec || avcodec_parameters_to_context(codec.get(), stream->codecpar) < 0) {
        return fail(error, "the video decoder cannot be set up");
    }
    int status = avcodec_open2(codec.get(), decoder, nullptr);
    if (status < 0) return fail(error, library_error_text(status));

    // An unknown duration counts as 0, which makes the position 0, so no seek is made.
    const double duration =
        input->duration == AV_NOPTS_VALUE ? 0 : static_cast<double>(input->duration) / AV_TIME_BASE;
    const double position = position_seconds.value_or(preview_position(duration));
    int64_t target = AV_NOPTS_VALUE;
    if (position > 0) {
        // Microseconds are rescaled into the stream's time base and offset by its start time, so
        // the target compares with decoded timestamps. For example, 2.5 s in a 1/90000 time base
        // is 225000.
        target = av_rescale_q(static_cast<int64_t>(position * AV_TIME_BASE), AV_TIME_BASE_Q, stream->time_base);
        if (stream->start_time != AV_NOPTS_VALUE) target += stream->start_time;
        // A file that cannot seek is decoded from its start, up to the position.
        av_seek_frame(input.get(), index, target, AVSEEK_FLAG_BACKWARD);
    }

    const PacketPtr packet(av_packet_alloc());
    const FramePtr frame(av_frame_alloc());
    // `kept` holds the latest decoded picture, so one remains when the stream ends before the
    // target.
    const FramePtr kept(av_frame_alloc());
    if (!packet || !frame || !kept) return fail(error, "out of memory");
    bool have_picture = false;
    int decoded = 0;
    bool input_ended = false;
    // After kMostPicturesDecoded pictures the loop stops and the last one is returned.
    while (decoded < kMostPicturesDecoded) {
        if (!input_ended) {
            status = av_read_frame(input.get(), packet.get());
            if (status < 0) {
                input_ended = true;
                // A null packet flushes the decoder, so the pictures it still holds come out in
                // the inner loop.
                avcodec_send_packet(codec.get(), nullptr);
            } else {
                if (packet->stream_index == index) avcodec_send_packet(codec.get(), packet.get());
                av_packet_unref(packet.get());
            }
        }
        while ((status = avcodec_receive_frame(codec.get(), frame.get())) >= 0) {
            ++decoded;
            av_frame_unref(kept.get());
            av_frame_move_ref(kept.get(), frame.get());
            have_picture = true;
            const int64_t time = kept->best_effort_timestamp;
            // Without a target, or for a picture without a timestamp, the first decoded picture is
            // taken.
            if (target == AV_NOPTS_VALUE || time == AV_NOPTS_VALUE || time >= target) {
                picture.shape = stream_picture_shape(stream);
                return to_rgb(*kept, picture, error);
            }
        }
        if (input_ended) break;
    }
    if (!have_picture) return fail(error, "no picture could be decoded");
    picture.shape = stream_picture_shape(stream);
    return to_rgb(*kept, picture, error);
}
