/*
 * Carries signed 16-bit interleaved blocks from a source to a target's encoder. output_audio takes
 * each block first through follow_source_format, which rebuilds the resampler when the block's
 * rate or channel count changes. Next comes synchronise, which compares the sync source's
 * timestamp with the samples already handed on and then cuts, pads or stretches. Then the
 * resampler, the optional leveller, and either the encoder directly or the sample FIFO in whole
 * encoder frames. sync_position counts samples given to the encoder and stamps each frame.
 * prepare_audio_encoding must come first; flush_audio_encoder empties resampler, leveller, FIFO
 * and encoder in that order.
 */
#include "sound/audio_output.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "transcode/encoder_io.h"

AudioSyncAction decide_audio_sync(const AudioSyncInput& in) {
    AudioSyncAction action;
    action.at_start = in.at_start;
    // A lag of 50 target samples or less leaves the block alone and at_start unchanged.
    if (std::fabs(in.lag) <= 50) return action;
    // Lag in target samples to source bytes: a lag of -1000 at 48000 Hz from a 44100 Hz stereo
    // source is -918 samples, or -3672 bytes.
    int byte_lag = static_cast<int>(in.lag * in.source_rate / in.target_rate) * 2 * in.source_channels;
    // Cutting or padding happens only while the source is at its start or once the lag exceeds
    // adrift_threshold seconds of samples; smaller drift later on is only compensated.
    if (in.at_start || std::fabs(in.lag) > in.adrift_threshold * in.target_rate) {
        if (byte_lag < 0) {
            // At most the whole block is discarded; at_start stays set while all of it goes, so
            // the next block goes on cutting.
            byte_lag = std::max(byte_lag, -in.block_size);
            action.kind = AudioSyncKind::discard;
            action.bytes = -byte_lag;
            if (in.block_size - action.bytes > 0) action.at_start = false;
        } else {
            // Silence plus block is kept within MAX_SILENCED_BLOCK, and at_start stays set when
            // the silence had to be cut: a 4096-byte block behind by 200000 bytes gets 126976
            // bytes of silence now and the rest later. A block already above the limit gets none.
            if (byte_lag + in.block_size <= MAX_SILENCED_BLOCK)
                action.at_start = false;
            else
                byte_lag = in.block_size > MAX_SILENCED_BLOCK ? 0 : MAX_SILENCED_BLOCK - in.block_size;
            action.kind = AudioSyncKind::silence;
            action.bytes = byte_lag;
        }
    } else if (in.async > 1) {
        action.kind = AudioSyncKind::compensate;
        // The lag, truncated to whole samples, is clamped to plus or minus async.
        action.compensation = std::clamp(static_cast<int>(in.lag), -in.async, in.async);
    }
    return action;
}

SwrContextPtr make_s16_resampler(int in_channels, int in_rate, int out_channels, int out_rate) {
    AVChannelLayout in_layout{}, out_layout{};
    av_channel_layout_default(&in_layout, in_channels);
    av_channel_layout_default(&out_layout, out_channels);
    SwrContext* made = nullptr;
    const int result = swr_alloc_set_opts2(&made, &out_layout, AV_SAMPLE_FMT_S16, out_rate, &in_layout,
                                           AV_SAMPLE_FMT_S16, in_rate, 0, nullptr);
    av_channel_layout_uninit(&in_layout);
    av_channel_layout_uninit(&out_layout);
    // Owned before the checks, so a context that fails to initialise is still freed.
    SwrContextPtr resampler(made);
    if (result < 0 || !resampler || swr_init(resampler.get()) < 0) return nullptr;
    return resampler;
}

namespace {

// Work buffers reused by every block of the process: resampled samples, one encoder frame read
// from the FIFO, and a block with silence in front of it.
std::vector<uint8_t> resampled_buffer;
std::vector<uint8_t> frame_buffer;
std::vector<uint8_t> silence_buffer;

// At least one channel, so byte counts derived from it are never zero.
int target_channels(const TargetStream& t) { return std::max(t.enc->ch_layout.nb_channels, 1); }
int source_channels(const SourceStream& s) {
    // The latest block's channel count, when known, wins over the decoder's.
    if (s.block_channels > 0) return s.block_channels;
    return std::max(s.dec ? s.dec->ch_layout.nb_channels : 1, 1);
}

int source_rate(const SourceStream& s, int fallback) {
    if (s.block_rate > 0) return s.block_rate;
    return s.dec && s.dec->sample_rate > 0 ? s.dec->sample_rate : fallback;
}

AVChannelLayout encoder_layout(const AVCodecContext* enc) {
    AVChannelLayout layout{};
    // An unspecified order is replaced by the default layout for the same count, so the frame and
    // the converter get an ordered layout.
    if (enc->ch_layout.order != AV_CHANNEL_ORDER_UNSPEC)
        av_channel_layout_copy(&layout, &enc->ch_layout);
    else
        av_channel_layout_default(&layout, enc->ch_layout.nb_channels);
    return layout;
}

// The reused encoder frame, sized for `nb_samples`; a fresh buffer when the encoder still holds
// the previous one.
AVFrame* encoder_input(TargetStream& t, int nb_samples) {
    AVFrame* frame = t.encoder_frame.get();
    // Reused only when the size matches and no one else holds a reference to its buffer; otherwise
    // it gets a fresh one.
    if (frame->buf[0] && frame->nb_samples == nb_samples && av_frame_is_writable(frame)) return frame;
    av_frame_unref(frame);
    frame->format = t.enc->sample_fmt;
    frame->sample_rate = t.enc->sample_rate;
    frame->nb_samples = nb_samples;
    AVChannelLayout layout = encoder_layout(t.enc);
    av_channel_layout_copy(&frame->ch_layout, &layout);
    av_channel_layout_uninit(&layout);
    if (av_frame_get_buffer(frame, 0) < 0) return nullptr;
    return frame;
}

// Encodes `nb_samples` s16 interleaved samples (at the target's rate and channels) stamped with
// the target's sync position. Returns the bytes written.
int64_t encode_samples(OutputFile& output, TargetStream& t, const uint8_t* samples, int nb_samples) {
    AVFrame* frame = encoder_input(t, nb_samples);
    if (!frame) return 0;
    if (t.to_encoder) {
        // to_encoder exists only when the encoder's format is not s16; without it the samples are
        // copied as they are.
        if (swr_convert(t.to_encoder.get(), frame->data, nb_samples, &samples, nb_samples) < 0) return 0;
    } else {
        memcpy(frame->data[0], samples, static_cast<size_t>(nb_samples) * 2 * target_channels(t));
    }
    // sync_position counts samples at the encoder's rate: 48000 samples at 48000 Hz with a 1/1000
    // time base give pts 1000.
    frame->pts = av_rescale_q(t.sync_position, AVRational{1, t.enc->sample_rate}, t.enc->time_base);
    return encode_and_write(output, t, frame).bytes;
}

// A frame_size of 0 or 1 is taken to mean any count of samples per frame.
bool frame_based(const TargetStream& t) { return t.enc->frame_size > 1; }

bool fifo_append(AVFifo* fifo, const uint8_t* data, size_t size) {
    const size_t room = av_fifo_can_write(fifo);
    // Grows by the shortfall only; false when growing or writing fails, and the block then goes
    // unencoded.
    if (room < size && av_fifo_grow2(fifo, size - room) < 0) return false;
    return av_fifo_write(fifo, data, size) >= 0;
}

// Hands converted samples to the encoder: through the FIFO in whole encoder frames, or at once
// for encoders that take any number of samples. Returns the bytes written.
int64_t encode_converted(OutputFile& output, TargetStream& t, const uint8_t* data, int size) {
    const int sample_bytes = 2 * target_channels(t);
    int64_t written = 0;
    if (!frame_based(t)) {
        const int nb_samples = size / sample_bytes;
        if (nb_samples <= 0) return 0;
        written = encode_samples(output, t, data, nb_samples);
        // Advances by the samples handed over, whatever encode_samples returned.
        t.sync_position += nb_samples;
        return written;
    }
    if (size > 0 && !fifo_append(t.sample_fifo.get(), data, static_cast<size_t>(size))) return 0;
    // With frame_size 1024 and stereo, frames are 4096 bytes; 10000 bytes into an empty FIFO give
    // two frames and leave 1808 bytes for the next block.
    const size_t frame_bytes = static_cast<size_t>(t.enc->frame_size) * sample_bytes;
    frame_buffer.resize(std::max(frame_buffer.size(), frame_bytes));
    while (av_fifo_can_read(t.sample_fifo.get()) >= frame_bytes) {
        av_fifo_read(t.sample_fifo.get(), frame_buffer.data(), frame_bytes);
        written += encode_samples(output, t, frame_buffer.data(), t.enc->frame_size);
        t.sync_position += t.enc->frame_size;
    }
    return written;
}

// Samples on their way to the encoder: in the FIFO, and in the loudness limiter's look-ahead.
int64_t fifo_samples(const TargetStream& t) {
    const int64_t levelling = t.leveller ? t.leveller->held() : 0;
    return levelling +
           (t.sample_fifo ? static_cast<int64_t>(av_fifo_can_read(t.sample_fifo.get())) / (2 * target_channels(t)) : 0);
}

// The samples as the encoder gets them: with loudness evened out, through the gain and the
// limiter (`data` nullptr: what the limiter still holds at the end). Returns the bytes written.
int64_t encode_levelled(OutputFile& output, TargetStream& t, const uint8_t* data, int size) {
    if (!t.leveller) return data ? encode_converted(output, t, data, size) : 0;
    // With data nullptr the limiter gets zero samples, which asks it for what it still holds.
    const std::vector<uint8_t>& levelled = t.leveller->level(data, data ? size / (2 * target_channels(t)) : 0);
    return encode_converted(output, t, levelled.data(), static_cast<int>(levelled.size()));
}

// Audio sync; may replace the block by one with silence in front, or shorten it. Returns false
// when nothing of the block is left.
bool synchronise(TargetStream& t, SourceStream& s, const uint8_t*& data, int& size) {
    // Without a sync source of its own, the target syncs to the source that gave the block.
    const SourceStream* sync_source = t.sync_source ? t.sync_source : &s;
    const double sync_time = static_cast<double>(presentation_time(*sync_source) - engine.ss);
    const int rate = t.enc->sample_rate;
    if (!engine.async) {
        // Without async, sync_position is set from the timestamp less the samples still queued, so
        // the next frame out of the FIFO carries the time of its first sample: 2000000 µs at 48000
        // Hz with 1024 queued gives 94976.
        t.sync_position = std::lrintf(static_cast<float>(sync_time * rate * 0.000001)) - fifo_samples(t);
        return true;
    }
    AudioSyncInput in;
    // Positive lag: the timestamp is ahead of what has been encoded and queued, so the output is
    // behind.
    in.lag = sync_time * rate * 0.000001 - static_cast<double>(t.sync_position) - static_cast<double>(fifo_samples(t));
    in.block_size = size;
    in.source_rate = source_rate(s, rate);
    in.source_channels = source_channels(s);
    in.target_rate = rate;
    in.at_start = s.at_start != 0;
    in.async = engine.async;
    in.adrift_threshold = engine.adrift_threshold;
    const AudioSyncAction action = decide_audio_sync(in);
    s.at_start = action.at_start ? 1 : 0;
    switch (action.kind) {
    case AudioSyncKind::none:
        break;
    case AudioSyncKind::discard:
        data += action.bytes;
        size -= action.bytes;
        if (engine.v > 2) engine_printf_err("discarding %d audio samples\n", static_cast<int>(-in.lag));
        return size > 0;
    case AudioSyncKind::silence:
        silence_buffer.resize(std::max(silence_buffer.size(), static_cast<size_t>(action.bytes + size)));
        memset(silence_buffer.data(), 0, action.bytes);
        memcpy(silence_buffer.data() + action.bytes, data, size);
        // data now points into the shared silence_buffer, which stays valid only until the next
        // padding.
        data = silence_buffer.data();
        size += action.bytes;
        if (engine.v > 2) engine_printf_err("adding %d audio samples of silence\n", static_cast<int>(in.lag));
        break;
    case AudioSyncKind::compensate:
        if (engine.v > 2)
            engine_printf_err("compensating audio timestamp drift:%f compensation:%d in:%d\n", in.lag,
                              action.compensation, rate);
        // Without a resampler the compensation is worked out but not applied.
        if (t.resampler) swr_set_compensation(t.resampler.get(), action.compensation, rate);
        break;
    }
    return true;
}

// Converts channel count and rate; `input` nullptr drains what the resampler still holds.
// Returns the converted bytes in resampled_buffer.
int resample(TargetStream& t, const uint8_t* input, int in_samples) {
    const int out_max = swr_get_out_samples(t.resampler.get(), in_samples) + 32;
    if (out_max <= 0) return 0;
    const size_t bytes = static_cast<size_t>(out_max) * 2 * target_channels(t);
    resampled_buffer.resize(std::max(resampled_buffer.size(), bytes));
    uint8_t* out = resampled_buffer.data();
    // A null input makes swr_convert return what the resampler still holds.
    const int converted = swr_convert(t.resampler.get(), &out, out_max, input ? &input : nullptr, in_samples);
    return converted > 0 ? converted * 2 * target_channels(t) : 0;
}

bool resampling(const TargetStream& t) { return t.audio_resample && t.resampler; }

int resampler_input_channels(const TargetStream& t) {
    AVChannelLayout layout{};
    int channels = 0;
    if (av_opt_get_chlayout(t.resampler.get(), "in_chlayout", 0, &layout) >= 0) channels = layout.nb_channels;
    av_channel_layout_uninit(&layout);
    return channels;
}

// Samples in `size` bytes as the resampler reads them: counting with its own channel count keeps
// it inside the block whatever the block holds.
int resampler_input_samples(const TargetStream& t, int size) {
    // Counted with the resampler's own channel count, so a 4096-byte block read as stereo is 1024
    // samples and never more than the block holds.
    const int channels = resampler_input_channels(t);
    return channels > 0 ? size / (2 * channels) : 0;
}

// A stream may change its rate or channel count midway (recordings joined together, broadcasts);
// the samples are then resampled from what the stream has become, so that they keep their
// length and pitch.
void follow_source_format(TargetStream& t, const SourceStream& s) {
    const int rate = s.block_rate, channels = s.block_channels;
    // Blocks without a known rate or channel count keep the current conversion.
    if (rate <= 0 || channels <= 0) return;
    int in_rate = t.enc->sample_rate, in_channels = target_channels(t);
    // The current input format is the resampler's when blocks go through it, otherwise the
    // encoder's own.
    if (resampling(t)) {
        int64_t resampler_rate = 0;
        av_opt_get_int(t.resampler.get(), "in_sample_rate", 0, &resampler_rate);
        in_rate = static_cast<int>(resampler_rate);
        in_channels = resampler_input_channels(t);
    }
    if (rate == in_rate && channels == in_channels) return;
    SwrContextPtr fitted = make_s16_resampler(channels, rate, target_channels(t), t.enc->sample_rate);
    // If the new resampler cannot be made, the old one stays.
    if (!fitted) return;
    t.resampler = std::move(fitted);
    t.audio_resample = 1;
}

}  // namespace

void output_audio(OutputFile& output, TargetStream& target, SourceStream& source, const uint8_t* data, int size) {
    // Nothing happens before prepare_audio_encoding or for an empty block.
    if (!target.enc || !target.encoder_frame || !target.sample_fifo || size <= 0) return;
    follow_source_format(target, source);
    if (!synchronise(target, source, data, size)) return;
    if (resampling(target)) {
        const int converted = resample(target, data, resampler_input_samples(target, size));
        engine.audio_size += encode_levelled(output, target, resampled_buffer.data(), converted);
    } else {
        engine.audio_size += encode_levelled(output, target, data, size);
    }
}

int64_t flush_audio_encoder(OutputFile& output, TargetStream& target) {
    if (!target.enc || !target.encoder_frame || !avcodec_is_open(target.enc)) return 0;
    int64_t written = 0;
    if (resampling(target) && target.sample_fifo) {
        // Drains the resampler until it gives nothing more, through the leveller and FIFO like any
        // block.
        for (int converted; (converted = resample(target, nullptr, 0)) > 0;)
            written += encode_levelled(output, target, resampled_buffer.data(), converted);
    }
    if (target.sample_fifo) written += encode_levelled(output, target, nullptr, 0);
    const int sample_bytes = 2 * target_channels(target);
    const size_t held = target.sample_fifo ? av_fifo_can_read(target.sample_fifo.get()) : 0;
    const int caps = target.enc->codec->capabilities;
    // A last part-frame is encoded only when the encoder accepts a short or variable frame;
    // otherwise what the FIFO holds is not encoded.
    if (frame_based(target) && held >= static_cast<size_t>(sample_bytes) &&
        (caps & (AV_CODEC_CAP_SMALL_LAST_FRAME | AV_CODEC_CAP_VARIABLE_FRAME_SIZE))) {
        frame_buffer.resize(std::max(frame_buffer.size(), held));
        av_fifo_read(target.sample_fifo.get(), frame_buffer.data(), held);
        const int nb_samples = static_cast<int>(held) / sample_bytes;
        written += encode_samples(output, target, frame_buffer.data(), nb_samples);
        target.sync_position += nb_samples;
    }
    // A null frame sends the encoder into draining.
    return written + encode_and_write(output, target, nullptr).bytes;
}

void prepare_audio_encoding(TargetStream& target) {
    AVCodecContext* enc = target.enc;
    // 262144 one-byte elements, growing as needed; a FIFO made by the setup is kept.
    if (!target.sample_fifo) target.sample_fifo.reset(av_fifo_alloc2(262144, 1, AV_FIFO_FLAG_AUTO_GROW));
    target.encoder_frame.reset(av_frame_alloc());
    if (!target.sample_fifo || !target.encoder_frame) engine_fatal(1, "Out of memory\n");
    // Any converter from an earlier preparation is dropped first.
    target.to_encoder.reset();
    if (enc->sample_fmt == AV_SAMPLE_FMT_S16) return;
    AVChannelLayout layout = encoder_layout(enc);
    SwrContext* converter = nullptr;
    // Same layout and rate on both sides, so only the sample format changes.
    const int made = swr_alloc_set_opts2(&converter, &layout, enc->sample_fmt, enc->sample_rate, &layout,
                                         AV_SAMPLE_FMT_S16, enc->sample_rate, 0, nullptr);
    av_channel_layout_uninit(&layout);
    target.to_encoder.reset(converter);
    if (made < 0 || swr_init(converter) < 0)
        engine_fatal(1, "Can not convert audio to the sample format of output stream #%d.%d\n", target.file_index,
                     target.stream_index);
}
