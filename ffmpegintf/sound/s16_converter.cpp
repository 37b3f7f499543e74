/*
 * Brings decoded frames to interleaved signed 16-bit samples at a fixed channel count and rate
 * through one swresample context. The context is made again whenever a frame's sample format, rate
 * or channel count differs from those it was made for. Default layouts for the channel counts are
 * used, not the frame's own layout. Results live in one reused buffer, so each call overwrites the
 * last.
 */
#include "sound/s16_converter.h"

const int16_t* S16Converter::convert(const AVFrame* frame, int& count) {
    count = 0;
    if (!fits(frame) && !remake(frame)) return nullptr;
    // The resampler's estimate of output samples per channel, including any it holds back, plus a
    // margin of 32.
    const int room = swr_get_out_samples(converter_.get(), frame->nb_samples) + 32;
    if (room <= 0) return nullptr;
    samples_.resize(static_cast<size_t>(room) * channels_);
    uint8_t* out = reinterpret_cast<uint8_t*>(samples_.data());
    // The count is per channel; a negative error from swr_convert gives a null result.
    count = swr_convert(converter_.get(), &out, room, const_cast<const uint8_t**>(frame->extended_data),
                        frame->nb_samples);
    return count > 0 ? samples_.data() : nullptr;
}

bool S16Converter::fits(const AVFrame* frame) const {
    // False while there is no context, so the first frame always makes one.
    return converter_ && in_format_ == frame->format && in_rate_ == frame->sample_rate &&
           in_channels_ == frame->ch_layout.nb_channels;
}

bool S16Converter::remake(const AVFrame* frame) {
    AVChannelLayout in{}, out{};
    av_channel_layout_default(&in, frame->ch_layout.nb_channels);
    av_channel_layout_default(&out, channels_);
    SwrContext* made = nullptr;
    const int result = swr_alloc_set_opts2(&made, &out, AV_SAMPLE_FMT_S16, rate_, &in,
                                           static_cast<AVSampleFormat>(frame->format), frame->sample_rate, 0, nullptr);
    av_channel_layout_uninit(&in);
    av_channel_layout_uninit(&out);
    // The old context is dropped even when the new one fails, so a later frame tries again from
    // nothing.
    converter_.reset(made);
    if (result < 0 || !made || swr_init(made) < 0) {
        converter_.reset();
        return false;
    }
    in_format_ = frame->format;
    in_rate_ = frame->sample_rate;
    in_channels_ = frame->ch_layout.nb_channels;
    return true;
}
