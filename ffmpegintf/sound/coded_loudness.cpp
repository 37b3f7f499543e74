/*
 * Measures the loudness of sound after a coding round trip. coded_loudness feeds the samples to
 * the encoder in blocks of its frame size, with the last block padded with silence, then flushes
 * it. After each send, drain passes every ready packet to the codec's own decoder, and every
 * decoded frame to the meter and, through the converter, to a growing copy of the decoded samples.
 * The meter gives the integrated loudness, and loudest_true_peak reads the true peak from the kept
 * samples.
 */
#include "sound/coded_loudness.h"

#include <algorithm>
#include <cstring>

#include "sound/loudest_true_peak.h"
#include "sound/loudness_meter.h"
#include "sound/s16_converter.h"

namespace {

CodecContextPtr open_coder(const AVCodec* codec, int channels, int rate, int64_t bit_rate) {
    CodecContextPtr context(avcodec_alloc_context3(codec));
    if (!context) return nullptr;
    context->sample_rate = rate;
    av_channel_layout_default(&context->ch_layout, channels);
    // Only an encoder gets the sample format, bit rate and a 1/rate time base; the decoder opens
    // with rate and layout alone.
    if (av_codec_is_encoder(codec)) {
        context->sample_fmt = AV_SAMPLE_FMT_S16;
        context->bit_rate = bit_rate;
        context->time_base = AVRational{1, rate};
    }
    if (avcodec_open2(context.get(), codec, nullptr) < 0) return nullptr;
    return context;
}

// What came back from the decoder: measured for loudness as it comes, and kept for the true peak,
// which is read from its loudest parts alone (oversampling all of it would cost more than coding).
struct Decoded {
    Decoded(int channels, int rate) : channels(channels), converter(channels, rate) {}
    int channels;
    LoudnessMeter meter{LoudnessMeter::Reads::LoudnessOnly};
    S16Converter converter;
    std::vector<int16_t> samples;
    bool measured = false;
};

// Passes what the encoder has ready to the decoder, and what that gives on.
void drain(AVCodecContext* encoder, AVCodecContext* decoder, AVPacket* packet, AVFrame* frame, Decoded& decoded) {
    while (avcodec_receive_packet(encoder, packet) >= 0) {
        if (avcodec_send_packet(decoder, packet) >= 0) {
            while (avcodec_receive_frame(decoder, frame) >= 0) {
                // add runs before the ||, so every frame is metered even once measured is already
                // true.
                decoded.measured = decoded.meter.add(frame) || decoded.measured;
                int count = 0;
                if (const int16_t* samples = decoded.converter.convert(frame, count))
                    decoded.samples.insert(decoded.samples.end(), samples,
                                           samples + static_cast<size_t>(count) * decoded.channels);
                av_frame_unref(frame);
            }
        }
        av_packet_unref(packet);
    }
}

}  // namespace

std::optional<LoudnessReading> coded_loudness(const std::vector<int16_t>& samples, int channels, int rate, const AVCodec* codec,
                                     int64_t bit_rate) {
    if (!codec || channels <= 0 || rate <= 0 || samples.empty()) return std::nullopt;
    bool takes_s16 = false;
    // A codec with no format list counts as not taking s16.
    for (const AVSampleFormat* f = codec->sample_fmts; f && *f != AV_SAMPLE_FMT_NONE; ++f)
        takes_s16 = takes_s16 || *f == AV_SAMPLE_FMT_S16;
    if (!takes_s16) return std::nullopt;
    const CodecContextPtr encoder = open_coder(codec, channels, rate, bit_rate);
    const AVCodec* reader = avcodec_find_decoder(codec->id);
    // The decoder is only opened once the encoder is.
    const CodecContextPtr decoder = reader && encoder ? open_coder(reader, channels, rate, 0) : nullptr;
    PacketPtr packet(av_packet_alloc());
    FramePtr block(av_frame_alloc()), decoded(av_frame_alloc());
    if (!encoder || !decoder || !packet || !block || !decoded) return std::nullopt;
    // Encoders with no fixed frame size get blocks of 1024 samples.
    const int frame_size = encoder->frame_size > 0 ? encoder->frame_size : 1024;
    Decoded decoded_sound(channels, rate);
    decoded_sound.samples.reserve(samples.size() + static_cast<size_t>(frame_size) * channels);
    const int64_t total = static_cast<int64_t>(samples.size()) / channels;
    for (int64_t at = 0; at < total; at += frame_size) {
        block->nb_samples = frame_size;
        block->format = AV_SAMPLE_FMT_S16;
        block->sample_rate = rate;
        av_channel_layout_default(&block->ch_layout, channels);
        // A fresh buffer for each block, since the last one was released after sending.
        if (av_frame_get_buffer(block.get(), 0) < 0) return std::nullopt;
        const int64_t count = std::min<int64_t>(frame_size, total - at);
        auto* out = reinterpret_cast<int16_t*>(block->data[0]);
        std::memcpy(out, samples.data() + at * channels, static_cast<size_t>(count * channels) * sizeof(int16_t));
        // Zero padding: 2500 samples with frame size 1024 end in a block of 452 real samples and
        // 572 of zeros.
        std::fill(out + count * channels, out + static_cast<int64_t>(frame_size) * channels, int16_t{0});
        // pts counts samples, matching the encoder's 1/rate time base.
        block->pts = at;
        const int sent = avcodec_send_frame(encoder.get(), block.get());
        av_frame_unref(block.get());
        if (sent < 0) return std::nullopt;
        drain(encoder.get(), decoder.get(), packet.get(), decoded.get(), decoded_sound);
    }
    if (avcodec_send_frame(encoder.get(), nullptr) >= 0)
        drain(encoder.get(), decoder.get(), packet.get(), decoded.get(), decoded_sound);
    // Nothing when the meter took no decoded frame.
    if (!decoded_sound.measured) return std::nullopt;
    LoudnessReading reading = decoded_sound.meter.finish();
    reading.true_peak = loudest_true_peak(decoded_sound.samples, channels, rate);
    return reading;
}
