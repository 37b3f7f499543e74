/*
 * Encodes a synthetic AVI test clip with the FFmpeg libraries: MPEG-4 video at 640x480 and 25
 * pictures a second, and MP2 stereo sound at 44.1 kHz. write_bench_clip opens both encoders and
 * streams. For each picture it draws the chosen scene, encodes it, then tops up the sound until
 * its sample count catches up with the pictures' time. drain moves every ready packet from an
 * encoder to the muxer after each send and again after the encoders are flushed; any failing step
 * throws through check.
 */
#include "bench_clip.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "owners.h"

namespace {

// A negative return is the libraries' failure; it becomes a runtime_error naming the step, e.g.
// "bench clip: writing failed".
void check(int result, const char* step) {
    if (result < 0) throw std::runtime_error(std::string("bench clip: ") + step + " failed");
}

// Writes every packet the encoder has ready.
void drain(AVCodecContext* enc, AVFormatContext* oc, AVStream* stream, AVPacket* packet) {
    // Stops at the first negative result, which covers both "needs more input" and "flushed to the
    // end".
    while (avcodec_receive_packet(enc, packet) >= 0) {
        // avformat_write_header may change a stream's time base, so packets are rescaled from the
        // encoder's 1/25 or 1/44100.
        av_packet_rescale_ts(packet, enc->time_base, stream->time_base);
        packet->stream_index = stream->index;
        check(av_interleaved_write_frame(oc, packet), "writing");
    }
}

// Luma rises by one per pixel right and down and shifts by 3 a frame, and the chroma planes by 2
// and 5, all wrapping through the uint8_t cast; at frame 10 pixel (100,50) is 180.
void fill_picture(AVFrame* frame, int index) {
    for (int y = 0; y < frame->height; ++y)
        for (int x = 0; x < frame->width; ++x)
            frame->data[0][y * frame->linesize[0] + x] = static_cast<uint8_t>(x + y + index * 3);
    for (int y = 0; y < frame->height / 2; ++y)
        for (int x = 0; x < frame->width / 2; ++x) {
            frame->data[1][y * frame->linesize[1] + x] = static_cast<uint8_t>(128 + y + index * 2);
            frame->data[2][y * frame->linesize[2] + x] = static_cast<uint8_t>(64 + x + index * 5);
        }
}

// The sines add at most ±100 around 128 and the hash 0..15 of fine detail, so values stay within
// 28..243; (0,0) gives 128.
uint8_t texture(int x, int y) {
    const double smooth = 60 * std::sin(x * 0.07) * std::cos(y * 0.05) + 40 * std::sin((x + y) * 0.21);
    return static_cast<uint8_t>(128 + smooth + ((x * 7 ^ y * 13) & 15));
}

void fill_scene(AVFrame* frame, int index, BenchScene scene) {
    if (scene == BenchScene::Gradient) {
        fill_picture(frame, index);
        return;
    }
    // One generator state carried across frames and calls, so each frame gets fresh noise; only
    // the top byte becomes the pixel.
    static uint32_t noise = 12345;
    const int shift = scene == BenchScene::SlowPan || scene == BenchScene::LetterboxedPan ? index : scene == BenchScene::FastMotion ? index * 12 : 0;
    // The fast-motion block's left edge moves 9 pixels a frame and wraps at the width: at frame 80
    // it is at 720 mod 640 = 80.
    const int block = (index * 9) % frame->width;
    for (int y = 0; y < frame->height; ++y)
        for (int x = 0; x < frame->width; ++x) {
            uint8_t& pixel = frame->data[0][y * frame->linesize[0] + x];
            if (scene == BenchScene::Noise) {
                noise = noise * 1664525u + 1013904223u;
                pixel = static_cast<uint8_t>(noise >> 24);
            } else {
                const bool in_block = scene == BenchScene::FastMotion && x >= block && x < block + 80 && y >= 160 && y < 320;
                pixel = in_block ? 235 : texture(x + shift, y);
            }
        }
    for (int y = 0; y < frame->height / 2; ++y)
        for (int x = 0; x < frame->width / 2; ++x) {
            // Chroma comes from the same texture at half the pan offset, matching its half width;
            // Cr is the inverted texture.
            frame->data[1][y * frame->linesize[1] + x] = texture(y + shift / 2, x);
            frame->data[2][y * frame->linesize[2] + x] = static_cast<uint8_t>(255 - texture(x + shift / 2, y));
        }
    // Only the letterboxed pan goes on: the top and bottom 60 luma rows become 16 and the 30
    // chroma rows 128, leaving 360 rows of picture.
    if (scene != BenchScene::LetterboxedPan) return;
    constexpr int kBar = 60;
    for (int plane = 0; plane < 3; ++plane) {
        const int rows = plane == 0 ? kBar : kBar / 2, height = plane == 0 ? frame->height : frame->height / 2;
        const int width = plane == 0 ? frame->width : frame->width / 2;
        for (int y = 0; y < height; ++y)
            if (y < rows || y >= height - rows)
                std::fill_n(frame->data[plane] + y * frame->linesize[plane], width, plane == 0 ? 16 : 128);
    }
}

// Interleaved stereo, 440 Hz in the first channel and 660 Hz in the second, timed from the
// absolute sample number so the waves run on across frames.
void fill_tone(AVFrame* frame, int64_t first_sample) {
    auto* samples = reinterpret_cast<int16_t*>(frame->data[0]);
    for (int i = 0; i < frame->nb_samples; ++i) {
        const double t = static_cast<double>(first_sample + i) / 44100;
        samples[2 * i] = static_cast<int16_t>(8000 * std::sin(2 * M_PI * 440 * t));
        samples[2 * i + 1] = static_cast<int16_t>(8000 * std::sin(2 * M_PI * 660 * t));
    }
}

CodecContextPtr open_encoder(const char* name, AVFormatContext* oc, void (*configure)(AVCodecContext*)) {
    const AVCodec* codec = avcodec_find_encoder_by_name(name);
    if (!codec) throw std::runtime_error(std::string("bench clip: no encoder ") + name);
    CodecContextPtr enc(avcodec_alloc_context3(codec));
    configure(enc.get());
    // Containers that want codec headers once per file get them as extradata, which must be asked
    // for before avcodec_open2.
    if (oc->oformat->flags & AVFMT_GLOBALHEADER) enc->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    check(avcodec_open2(enc.get(), codec, nullptr), "opening an encoder");
    return enc;
}

}  // namespace

void write_bench_clip(const std::string& path, int seconds, BenchScene scene) {
    AVFormatContext* raw = nullptr;
    check(avformat_alloc_output_context2(&raw, nullptr, "avi", path.c_str()), "choosing the muxer");
    OutputContextPtr oc(raw);
    CodecContextPtr video = open_encoder("mpeg4", raw, [](AVCodecContext* c) {
        c->width = 640;
        c->height = 480;
        c->pix_fmt = AV_PIX_FMT_YUV420P;
        c->time_base = AVRational{1, 25};
        c->bit_rate = 1500000;
        c->gop_size = 25;
    });
    CodecContextPtr audio = open_encoder("mp2", raw, [](AVCodecContext* c) {
        c->sample_rate = 44100;
        c->sample_fmt = AV_SAMPLE_FMT_S16;
        av_channel_layout_default(&c->ch_layout, 2);
        c->bit_rate = 192000;
        c->time_base = AVRational{1, 44100};
    });
    // Streams copy their parameters from the already opened encoders, so frame_size and extradata
    // reach the muxer.
    AVStream* video_stream = avformat_new_stream(raw, nullptr);
    AVStream* audio_stream = avformat_new_stream(raw, nullptr);
    avcodec_parameters_from_context(video_stream->codecpar, video.get());
    avcodec_parameters_from_context(audio_stream->codecpar, audio.get());
    video_stream->time_base = video->time_base;
    audio_stream->time_base = audio->time_base;
    check(avio_open(&raw->pb, path.c_str(), AVIO_FLAG_WRITE), "opening the file");
    check(avformat_write_header(raw, nullptr), "writing the header");

    FramePtr picture(av_frame_alloc());
    picture->format = AV_PIX_FMT_YUV420P;
    picture->width = 640;
    picture->height = 480;
    check(av_frame_get_buffer(picture.get(), 0), "allocating a picture");
    FramePtr sound(av_frame_alloc());
    sound->format = AV_SAMPLE_FMT_S16;
    sound->sample_rate = 44100;
    av_channel_layout_default(&sound->ch_layout, 2);
    // Each audio frame holds exactly the encoder's frame_size samples, as a fixed-size encoder
    // like MP2 requires.
    sound->nb_samples = audio->frame_size;
    check(av_frame_get_buffer(sound.get(), 0), "allocating samples");
    PacketPtr packet(av_packet_alloc());

    int64_t samples_written = 0;
    for (int index = 0; index < seconds * 25; ++index) {
        // The encoder may still hold the previous buffer; make_writable gives a fresh one before
        // it is drawn over.
        check(av_frame_make_writable(picture.get()), "reusing a picture");
        fill_scene(picture.get(), index, scene);
        picture->pts = index;
        check(avcodec_send_frame(video.get(), picture.get()), "encoding video");
        drain(video.get(), raw, video_stream, packet.get());
        // After picture 0 the sound must reach 1764 samples, which two 1152-sample frames do
        // (2304), so sound runs up to one frame ahead.
        while (samples_written < static_cast<int64_t>(index + 1) * 44100 / 25) {
            check(av_frame_make_writable(sound.get()), "reusing samples");
            fill_tone(sound.get(), samples_written);
            sound->pts = samples_written;
            samples_written += sound->nb_samples;
            check(avcodec_send_frame(audio.get(), sound.get()), "encoding audio");
            drain(audio.get(), raw, audio_stream, packet.get());
        }
    }
    // A null frame flushes each encoder; the trailer is written only once both have been drained.
    avcodec_send_frame(video.get(), nullptr);
    drain(video.get(), raw, video_stream, packet.get());
    avcodec_send_frame(audio.get(), nullptr);
    drain(audio.get(), raw, audio_stream, packet.get());
    check(av_write_trailer(raw), "writing the trailer");
}
