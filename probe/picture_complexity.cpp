#include "picture_complexity.h"

#include <utility>

#include "picture_scaling.h"

namespace {

// The finest quantiser the MPEG-4 encoder reaches under its rate control.
constexpr int kFinestQuantiser = 2;
// The second picture of a pair lies this far after the first, as the 3GP jobs' usual 15 pictures
// a second have it, or as near as the source's pictures come; at most this many pictures on.
constexpr double kPairSeconds = 1.0 / 15;
constexpr int kMostPicturesApart = 4;
// The H.264 encoder takes several times the MPEG-4 encoder's time: it codes every this many pairs.
constexpr int kPairsPerH264Pair = 2;

// The sizes in bytes of the first picture coded on its own and the second coded from it, as the
// 3GP jobs' encoder codes them at its finest quantiser; {0, 0} on failure.
std::pair<int, int> coded_sizes(AVFrame& first, AVFrame& second) {
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_MPEG4);
    if (!codec) return {0, 0};
    const CodecContextPtr enc(avcodec_alloc_context3(codec));
    const PacketPtr packet(av_packet_alloc());
    if (!enc || !packet) return {0, 0};
    enc->width = COMPLEXITY_WIDTH;
    enc->height = COMPLEXITY_HEIGHT;
    enc->pix_fmt = AV_PIX_FMT_YUV420P;
    enc->time_base = {1, 25};
    enc->gop_size = 250;
    enc->max_b_frames = 0;
    enc->thread_count = 1;
    enc->flags |= AV_CODEC_FLAG_QSCALE;
    enc->global_quality = FF_QP2LAMBDA * kFinestQuantiser;
    enc->mb_decision = FF_MB_DECISION_RD;
    enc->trellis = 1;
    if (avcodec_open2(enc.get(), codec, nullptr) < 0) return {0, 0};
    first.pts = 0;
    first.pict_type = AV_PICTURE_TYPE_I;
    second.pts = 1;
    second.pict_type = AV_PICTURE_TYPE_NONE;
    int sizes[2] = {0, 0};
    int coded = 0;
    const auto drain = [&] {
        while (avcodec_receive_packet(enc.get(), packet.get()) >= 0) {
            if (coded < 2) sizes[coded++] = packet->size;
            av_packet_unref(packet.get());
        }
    };
    for (AVFrame* frame : {&first, &second, static_cast<AVFrame*>(nullptr)}) {
        if (avcodec_send_frame(enc.get(), frame) < 0) return {0, 0};
        drain();
    }
    if (coded < 2) return {0, 0};
    return {sizes[0], sizes[1]};
}

}  // namespace

void ComplexityTally::look(const AVFrame& picture, PictureSampler& sampler) {
    const int64_t first_time = picture.best_effort_timestamp;
    const bool h264_pair = pairs_ % kPairsPerH264Pair == 0;
    FramePtr first = scaled_picture(picture, COMPLEXITY_WIDTH, COMPLEXITY_HEIGHT);
    FramePtr first_large = h264_pair ? scaled_picture(picture, H264_COST_SIZES[1][0], H264_COST_SIZES[1][1]) : nullptr;
    FramePtr first_cut = h264_pair ? cut_picture(picture, H264_COST_SIZES[H264_CUT][0], H264_COST_SIZES[H264_CUT][1]) : nullptr;
    if (!first || (h264_pair && !first_large)) return;
    const AVFrame* next = nullptr;
    const double time_base = av_q2d(sampler.time_base());
    for (int apart = 0; apart < kMostPicturesApart; ++apart) {
        next = sampler.picture_after(1);
        if (!next || first_time == AV_NOPTS_VALUE || next->best_effort_timestamp == AV_NOPTS_VALUE) break;
        if (static_cast<double>(next->best_effort_timestamp - first_time) * time_base >= kPairSeconds * 0.9) break;
    }
    if (!next) return;
    const int64_t second_time = next->best_effort_timestamp;
    FramePtr second = scaled_picture(*next, COMPLEXITY_WIDTH, COMPLEXITY_HEIGHT);
    FramePtr second_large = h264_pair ? scaled_picture(*next, H264_COST_SIZES[1][0], H264_COST_SIZES[1][1]) : nullptr;
    FramePtr second_cut = first_cut ? cut_picture(*next, H264_COST_SIZES[H264_CUT][0], H264_COST_SIZES[H264_CUT][1]) : nullptr;
    if (!second || (h264_pair && !second_large)) return;
    const auto [intra, inter] = coded_sizes(*first, *second);
    if (intra <= 0) return;
    static_assert(H264_COST_SIZES[0][0] == COMPLEXITY_WIDTH && H264_COST_SIZES[0][1] == COMPLEXITY_HEIGHT);
    if (h264_pair) {
        h264_.look(0, *first, *second);
        h264_.look(1, *first_large, *second_large);
        if (first_cut && second_cut) h264_.look(H264_CUT, *first_cut, *second_cut);
    }
    intra_bits_ += 8.0 * intra;
    inter_bits_ += 8.0 * inter;
    if (first_time != AV_NOPTS_VALUE && second_time != AV_NOPTS_VALUE && second_time > first_time)
        intervals_ += static_cast<double>(second_time - first_time) * time_base;
    ++pairs_;
}

PictureComplexity ComplexityTally::complexity() {
    if (pairs_ == 0) return {};
    const double pixels = static_cast<double>(COMPLEXITY_WIDTH) * COMPLEXITY_HEIGHT * pairs_;
    return {intra_bits_ / pixels, inter_bits_ / pixels, intervals_ / pairs_, h264_.cost()};
}
