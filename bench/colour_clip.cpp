/*
 * Encodes a soundless Matroska test clip of a moving ramp in one of two colour setups: 10-bit HEVC
 * tagged PQ and BT.2020, or 8-bit H.264 tagged BT.709, both in limited range. write_colour_clip
 * configures and opens the encoder and writes the header. For each of seconds*25 frames it redraws
 * the picture with fill_picture at the matching sample width, sends it and drains ready packets
 * into the file. Last it flushes the encoder and writes the trailer; any failing step throws
 * through check.
 */
#include "colour_clip.h"

#include <stdexcept>

#include "owners.h"

extern "C" {
#include <libavutil/opt.h>
}

namespace {

void check(int result, const char* step) {
    if (result < 0) throw std::runtime_error(std::string("colour clip: ") + step + " failed");
}

// A diagonal ramp of light that moves, with drifting colour, as samples of `bits` bits in the
// limited range of that depth.
template <typename Sample>
void fill_picture(AVFrame* frame, int index, int bits) {
    // Values are worked out on the 8-bit scale and shifted up: luma 16..235 becomes 64..940 at 10
    // bits, chroma 96..159 becomes 384..636.
    const int shift = bits - 8;
    for (int plane = 0; plane < 3; ++plane) {
        const int width = plane ? frame->width / 2 : frame->width;
        const int height = plane ? frame->height / 2 : frame->height;
        for (int y = 0; y < height; ++y) {
            // linesize counts bytes, so the row is found in bytes, computed in ptrdiff_t, before
            // being read as samples.
            auto* row = reinterpret_cast<Sample*>(frame->data[plane] + static_cast<ptrdiff_t>(y) * frame->linesize[plane]);
            for (int x = 0; x < width; ++x) {
                // Luma steps every 8 pixels along the diagonal and moves 3 levels a frame within
                // 220; Cb drifts with the rows, Cr with the columns at twice the speed.
                const int value = plane == 0 ? 16 + (x / 8 + y / 8 + index * 3) % 220
                                  : plane == 1 ? 128 + (y / 4 + index) % 64 - 32
                                               : 128 + (x / 4 + index * 2) % 64 - 32;
                row[x] = static_cast<Sample>(value << shift);
            }
        }
    }
}

}  // namespace

void write_colour_clip(const std::string& path, ColourClip kind, int width, int height, int seconds) {
    const bool hdr = kind == ColourClip::hdr_pq;
    AVFormatContext* raw = nullptr;
    check(avformat_alloc_output_context2(&raw, nullptr, "matroska", path.c_str()), "choosing the muxer");
    OutputContextPtr oc(raw);
    const AVCodec* codec = avcodec_find_encoder_by_name(hdr ? "libx265" : "libx264");
    if (!codec) throw std::runtime_error("colour clip: no encoder for the source");
    CodecContextPtr enc(avcodec_alloc_context3(codec));
    enc->width = width;
    enc->height = height;
    enc->pix_fmt = hdr ? AV_PIX_FMT_YUV420P10LE : AV_PIX_FMT_YUV420P;
    enc->time_base = AVRational{1, 25};
    enc->framerate = AVRational{25, 1};
    enc->gop_size = 25;
    // Two bits per pixel: 1920x1080 asks for about 4.1 Mbit/s.
    enc->bit_rate = static_cast<int64_t>(width) * height * 2;
    enc->color_range = AVCOL_RANGE_MPEG;
    enc->colorspace = hdr ? AVCOL_SPC_BT2020_NCL : AVCOL_SPC_BT709;
    enc->color_primaries = hdr ? AVCOL_PRI_BT2020 : AVCOL_PRI_BT709;
    enc->color_trc = hdr ? AVCOL_TRC_SMPTE2084 : AVCOL_TRC_BT709;
    // Matroska keeps codec headers in the track's private data, so the encoder must put them in
    // extradata.
    enc->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    // ultrafast keeps source making quick; x265 is told to log only errors.
    av_opt_set(enc->priv_data, "preset", "ultrafast", 0);
    if (hdr) av_opt_set(enc->priv_data, "x265-params", "log-level=error", 0);
    check(avcodec_open2(enc.get(), codec, nullptr), "opening the encoder");
    AVStream* stream = avformat_new_stream(raw, nullptr);
    check(avcodec_parameters_from_context(stream->codecpar, enc.get()), "describing the stream");
    stream->time_base = enc->time_base;
    check(avio_open(&raw->pb, path.c_str(), AVIO_FLAG_WRITE), "opening the file");
    check(avformat_write_header(raw, nullptr), "writing the header");

    FramePtr picture(av_frame_alloc());
    picture->format = enc->pix_fmt;
    picture->width = width;
    picture->height = height;
    check(av_frame_get_buffer(picture.get(), 0), "allocating a picture");
    PacketPtr packet(av_packet_alloc());
    auto drain = [&] {
        while (avcodec_receive_packet(enc.get(), packet.get()) >= 0) {
            av_packet_rescale_ts(packet.get(), enc->time_base, stream->time_base);
            packet->stream_index = stream->index;
            check(av_interleaved_write_frame(raw, packet.get()), "writing");
        }
    };
    for (int index = 0; index < seconds * 25; ++index) {
        check(av_frame_make_writable(picture.get()), "reusing a picture");
        if (hdr) fill_picture<uint16_t>(picture.get(), index, 10);
        else fill_picture<uint8_t>(picture.get(), index, 8);
        picture->pts = index;
        check(avcodec_send_frame(enc.get(), picture.get()), "encoding");
        drain();
    }
    check(avcodec_send_frame(enc.get(), nullptr), "draining the encoder");
    drain();
    check(av_write_trailer(raw), "writing the trailer");
}
