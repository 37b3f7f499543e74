#include "h264_picture_cost.h"

#include <string>
#include <utility>

extern "C" {
#include <libavutil/opt.h>
}

namespace {

// As the MP4 jobs code: main profile; but every picture on its own or from the one before, none
// held back to look ahead, so that each pair is coded as it comes and no pair borrows from the
// next; and silent.
// The jobs' own search: the quicker ones misjudge sharp edges (text) by several times.
constexpr const char* kMeasuringPreset = "medium";
constexpr const char* kMeasuringOptions = "rc-lookahead=0:sync-lookahead=0:scenecut=0:mbtree=0:log=-1";

}  // namespace

bool H264CostTally::open(int size) {
    Coder& coder = coders_[size];
    if (coder.encoder || coder.failed) return !coder.failed;
    coder.failed = true;
    const AVCodec* codec = avcodec_find_encoder_by_name("libx264");
    if (!codec) return false;
    CodecContextPtr encoder(avcodec_alloc_context3(codec));
    PacketPtr packet(av_packet_alloc());
    if (!encoder || !packet) return false;
    encoder->width = H264_COST_SIZES[size][0];
    encoder->height = H264_COST_SIZES[size][1];
    encoder->pix_fmt = AV_PIX_FMT_YUV420P;
    encoder->time_base = {1, 15};
    encoder->framerate = {15, 1};
    encoder->gop_size = 100000;
    encoder->max_b_frames = 0;
    encoder->thread_count = 1;
    av_opt_set(encoder->priv_data, "crf", std::to_string(H264_COST_FACTOR).c_str(), 0);
    av_opt_set(encoder->priv_data, "preset", kMeasuringPreset, 0);
    av_opt_set(encoder->priv_data, "profile", "main", 0);
    av_opt_set(encoder->priv_data, "x264-params", kMeasuringOptions, 0);
    if (avcodec_open2(encoder.get(), codec, nullptr) < 0) return false;
    coder.encoder = std::move(encoder);
    coder.packet = std::move(packet);
    coder.failed = false;
    return true;
}

// Sends `picture` (nullptr: the end) and takes what comes out; the packets come in the pictures'
// order, each pair's first picture on its own.
void H264CostTally::code(Coder& coder, AVFrame* picture) {
    if (picture) picture->pts = coder.pictures_sent;
    if (avcodec_send_frame(coder.encoder.get(), picture) < 0) {
        coder.failed = true;
        return;
    }
    if (picture) ++coder.pictures_sent;
    while (avcodec_receive_packet(coder.encoder.get(), coder.packet.get()) >= 0) {
        const double bits = 8.0 * coder.packet->size;
        (coder.packets_received++ % 2 == 0 ? coder.intra_bits : coder.inter_bits) += bits;
        av_packet_unref(coder.packet.get());
    }
}

void H264CostTally::look(int size, AVFrame& first, AVFrame& second) {
    if (!open(size)) return;
    Coder& coder = coders_[size];
    first.pict_type = AV_PICTURE_TYPE_I;
    second.pict_type = AV_PICTURE_TYPE_NONE;
    code(coder, &first);
    if (!coder.failed) code(coder, &second);
}

H264PictureCost H264CostTally::cost() {
    H264PictureCost cost;
    for (int size = 0; size < 3; ++size) {
        Coder& coder = coders_[size];
        // The cut is measured only where the source is larger than it: without it, the cost stands.
        if (!coder.encoder || coder.failed) return size == H264_CUT ? cost : H264PictureCost{};
        if (!coder.flushed) {
            code(coder, nullptr);
            coder.flushed = true;
        }
        const long long pairs = coder.packets_received / 2;
        if (coder.failed || pairs == 0 || coder.packets_received != coder.pictures_sent)
            return size == H264_CUT ? cost : H264PictureCost{};
        const double pixels = static_cast<double>(H264_COST_SIZES[size][0]) * H264_COST_SIZES[size][1] * pairs;
        cost.intra_bits_per_pixel[size] = coder.intra_bits / pixels;
        cost.inter_bits_per_pixel[size] = coder.inter_bits / pixels;
    }
    return cost;
}
