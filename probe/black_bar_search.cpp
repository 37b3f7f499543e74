#include "black_bar_search.h"

#include "picture_shape.h"
#include "probe_input.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <vector>

namespace {

// After a seek a decoder may need a few pictures before one shows a new time; a file without key
// pictures near a position is not decoded at length for it.
constexpr int kMostPicturesPerSample = 8;
// Without a known duration nothing can be spread: pictures this far apart in decoding order are
// taken from the start instead.
constexpr int kPicturesApartUnseekable = 25;

bool fail(std::string* error, const std::string& reason) {
    if (error) *error = reason;
    return false;
}

// Formats whose first plane is 8-bit luma are read as they are; others are converted.
bool has_8bit_luma_plane(AVPixelFormat format) {
    const AVPixFmtDescriptor* descriptor = av_pix_fmt_desc_get(format);
    return descriptor && !(descriptor->flags & (AV_PIX_FMT_FLAG_RGB | AV_PIX_FMT_FLAG_PAL | AV_PIX_FMT_FLAG_HWACCEL)) &&
           descriptor->nb_components >= 1 && descriptor->comp[0].plane == 0 && descriptor->comp[0].depth == 8 &&
           descriptor->comp[0].step == 1 && descriptor->comp[0].offset == 0;
}

std::optional<BlackBars> measure_frame(const AVFrame& frame) {
    const auto format = static_cast<AVPixelFormat>(frame.format);
    if (has_8bit_luma_plane(format))
        return measure_black_bars({frame.data[0], frame.linesize[0], frame.width, frame.height});
    SwsContextPtr scaler(sws_getContext(frame.width, frame.height, format, frame.width, frame.height, AV_PIX_FMT_GRAY8,
                                        SWS_POINT, nullptr, nullptr, nullptr));
    if (!scaler) return std::nullopt;
    std::vector<std::uint8_t> luma(static_cast<size_t>(frame.width) * static_cast<size_t>(frame.height));
    std::uint8_t* planes[4] = {luma.data(), nullptr, nullptr, nullptr};
    const int strides[4] = {frame.width, 0, 0, 0};
    sws_scale(scaler.get(), frame.data, frame.linesize, 0, frame.height, planes, strides);
    return measure_black_bars({luma.data(), frame.width, frame.width, frame.height});
}

class PictureSampler {
public:
    PictureSampler(AVFormatContext* input, int stream_index, AVCodecContext* decoder)
        : input_(input), stream_index_(stream_index), decoder_(decoder), packet_(av_packet_alloc()),
          frame_(av_frame_alloc()) {}

    bool ready() const { return packet_ && frame_; }

    // The first picture at or after `position` (in the stream's time base) that comes later than
    // the picture taken before: a key picture after the position is reached by seeking, one
    // before it where there is none after.
    const AVFrame* picture_at(int64_t position) {
        if (avformat_seek_file(input_, stream_index_, position, position, INT64_MAX, 0) < 0 &&
            av_seek_frame(input_, stream_index_, position, AVSEEK_FLAG_BACKWARD) < 0)
            return nullptr;
        avcodec_flush_buffers(decoder_);
        ended_ = false;
        for (int decoded = 0; decoded < kMostPicturesPerSample && receive(); ++decoded) {
            const int64_t time = frame_->best_effort_timestamp;
            if (time == AV_NOPTS_VALUE || last_time_ == AV_NOPTS_VALUE || time > last_time_) {
                last_time_ = time;
                return frame_.get();
            }
        }
        return nullptr;
    }

    // The picture `apart` pictures on in decoding order.
    const AVFrame* picture_after(int apart) {
        for (int decoded = 0; decoded < apart; ++decoded)
            if (!receive()) return nullptr;
        return frame_.get();
    }

private:
    // Decodes the next picture into frame_; false at the end of the stream or on an error.
    bool receive() {
        av_frame_unref(frame_.get());
        while (true) {
            const int status = avcodec_receive_frame(decoder_, frame_.get());
            if (status >= 0) return true;
            if (status != AVERROR(EAGAIN) || ended_) return false;
            if (av_read_frame(input_, packet_.get()) < 0) {
                ended_ = true;
                avcodec_send_packet(decoder_, nullptr);
                continue;
            }
            if (packet_->stream_index == stream_index_) avcodec_send_packet(decoder_, packet_.get());
            av_packet_unref(packet_.get());
        }
    }

    AVFormatContext* input_;
    int stream_index_;
    AVCodecContext* decoder_;
    PacketPtr packet_;
    FramePtr frame_;
    int64_t last_time_ = AV_NOPTS_VALUE;
    bool ended_ = false;
};

}  // namespace

bool find_black_bars(const std::string& path, BlackBars& bars, std::string* error) {
    return find_black_bars_in_part(path, 0, -1, bars, error);
}

bool find_black_bars_in_part(const std::string& path, std::int64_t start_us, std::int64_t end_us, BlackBars& bars,
                             std::string* error) {
    const InputContextPtr input = open_with_stream_info(path, error);
    if (!input) return false;
    const AVCodec* codec = nullptr;
    const int index = av_find_best_stream(input.get(), AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
    if (index < 0 || !codec) return fail(error, "no video stream");
    AVStream* stream = input->streams[index];
    const CodecContextPtr decoder(avcodec_alloc_context3(codec));
    if (!decoder || avcodec_parameters_to_context(decoder.get(), stream->codecpar) < 0)
        return fail(error, "the video decoder cannot be set up");
    const int status = avcodec_open2(decoder.get(), codec, nullptr);
    if (status < 0) return fail(error, library_error_text(status));

    PictureSampler sampler(input.get(), index, decoder.get());
    if (!sampler.ready()) return fail(error, "out of memory");
    const bool seekable = input->duration != AV_NOPTS_VALUE && input->duration > 0 && input->pb &&
                          (input->pb->seekable & AVIO_SEEKABLE_NORMAL);
    const int64_t part_start = std::clamp<int64_t>(start_us, 0, seekable ? input->duration : 0);
    const int64_t part_end = end_us < 0 || !seekable ? input->duration : std::clamp<int64_t>(end_us, part_start, input->duration);
    const int64_t start = (stream->start_time != AV_NOPTS_VALUE ? stream->start_time : 0) +
                          av_rescale_q(part_start, AV_TIME_BASE_Q, stream->time_base);
    const int64_t stop = start + av_rescale_q(part_end - part_start, AV_TIME_BASE_Q, stream->time_base);
    // Seeking lands on key pictures, which may lie outside a part: those say nothing about it.
    const bool whole = start_us <= 0 && end_us < 0;
    const auto outside_part = [&](const AVFrame& picture) {
        const int64_t time = picture.best_effort_timestamp;
        return !whole && seekable && time != AV_NOPTS_VALUE && (time < start || time >= stop);
    };
    std::vector<BlackBars> measured;
    int width = 0, height = 0;
    for (int sample = 0; sample < kBlackBarSamples; ++sample) {
        const AVFrame* picture = nullptr;
        if (seekable) {
            const int64_t offset = av_rescale_q((part_end - part_start) * (2 * sample + 1) / (2 * kBlackBarSamples),
                                                AV_TIME_BASE_Q, stream->time_base);
            picture = sampler.picture_at(start + offset);
        } else {
            picture = sampler.picture_after(sample == 0 ? 1 : kPicturesApartUnseekable);
        }
        if (!picture || outside_part(*picture)) continue;
        // A stream that changes its size midway is judged on the pictures of its first size.
        if (width == 0) width = picture->width, height = picture->height;
        if (picture->width != width || picture->height != height) continue;
        if (const std::optional<BlackBars> seen = measure_frame(*picture)) measured.push_back(*seen);
    }
    const PictureShape shape = stream_picture_shape(stream);
    bars = upright_black_bars(agreed_black_bars(measured, width, height), shape.rotation);
    return true;
}
