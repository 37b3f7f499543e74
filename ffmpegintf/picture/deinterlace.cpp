/*
 * Decides whether a stream's pictures are deinterlaced, and runs the Deinterlacer, a filter graph
 * of buffer, bwdif (or yadif) and buffersink. push opens the graph on the first picture. When a
 * picture's size or format changes, push first drains the old graph's output into held_back_ and
 * then opens a new graph. next hands out held-back pictures before the graph's own and rescales
 * their pts to microseconds. finish signals the end of the stream so the graph gives up the
 * pictures it holds.
 */
#include "picture/deinterlace.h"

#include <algorithm>
#include <cstdio>

#include "cvtr.h"

extern "C" {
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
}

namespace {

bool interlaced_field_order(const AVStream* stream) {
    // TT, BB, TB and BT are interlaced orders; progressive and unknown ones are not.
    const AVFieldOrder order = stream->codecpar->field_order;
    return order == AV_FIELD_TT || order == AV_FIELD_BB || order == AV_FIELD_TB || order == AV_FIELD_BT;
}

// A job that codes interlaced (interlaced DCT or motion estimation) keeps its fields.
bool target_is_interlaced() {
    // Without a video codec template the flags are 0, and the target counts as progressive.
    const AVCodecContext* video_template = engine.codec_templates[KIND_VIDEO].get();
    const int flags = video_template ? video_template->flags : 0;
    return (flags & (AV_CODEC_FLAG_INTERLACED_DCT | AV_CODEC_FLAG_INTERLACED_ME)) != 0;
}

}  // namespace

bool deinterlace_every_picture(const AVStream* stream) {
    return engine.deinterlace || interlaced_field_order(stream);
}

bool shows_every_field(AVRational picture_rate, AVRational target_rate) {
    if (picture_rate.num <= 0 || picture_rate.den <= 0 || target_rate.num <= 0 || target_rate.den <= 0) return false;
    // Example: 25 to 50 pictures a second gives 50 >= 47.5, so true; 25 to 30 gives 30 < 47.5, so
    // false. A missing or negative rate gives false.
    return av_q2d(target_rate) >= 1.9 * av_q2d(picture_rate);
}

bool wants_deinterlacing(const AVStream* stream, const AVFrame& picture) {
    // An interlaced target keeps the fields even under -deinterlace.
    if (target_is_interlaced()) return false;
    return deinterlace_every_picture(stream) || picture.interlaced_frame;
}

bool Deinterlacer::open(const AVFrame* picture) {
    graph_.reset(avfilter_graph_alloc());
    if (!graph_) return false;
    // At least one filter thread, even when engine.threads is 0 or negative.
    graph_->nb_threads = std::max(engine.threads, 1);
    char arguments[160];
    // An unset aspect ratio is passed to the buffer source as square pixels.
    const AVRational aspect = picture->sample_aspect_ratio.num > 0 ? picture->sample_aspect_ratio : AVRational{1, 1};
    // A time base of 1/AV_TIME_BASE matches the microsecond pts that push expects.
    snprintf(arguments, sizeof arguments, "video_size=%dx%d:pix_fmt=%d:time_base=1/%d:pixel_aspect=%d/%d",
             picture->width, picture->height, picture->format, AV_TIME_BASE, aspect.num, aspect.den);
    AVFilterContext* filter = nullptr;
    // One picture out for each picture in, or for each field; "deint" picks which pictures it
    // works on.
    char filter_options[64];
    snprintf(filter_options, sizeof filter_options, "mode=%s:parity=auto:deint=%s",
             per_field_ ? "send_field" : "send_frame", every_picture_ ? "all" : "interlaced");
    const AVFilter* motion_adaptive = avfilter_get_by_name("bwdif");
    // yadif takes over when bwdif is not available.
    if (!motion_adaptive) motion_adaptive = avfilter_get_by_name("yadif");
    // The steps short-circuit at the first failure. Filters already made belong to the graph and
    // are freed when it is reset below.
    const bool made =
        motion_adaptive &&
        avfilter_graph_create_filter(&source_, avfilter_get_by_name("buffer"), "in", arguments, nullptr, graph_.get()) >= 0 &&
        avfilter_graph_create_filter(&filter, motion_adaptive, "deinterlace", filter_options, nullptr, graph_.get()) >= 0 &&
        avfilter_graph_create_filter(&sink_, avfilter_get_by_name("buffersink"), "out", nullptr, nullptr, graph_.get()) >= 0 &&
        avfilter_link(source_, 0, filter, 0) >= 0 && avfilter_link(filter, 0, sink_, 0) >= 0 &&
        avfilter_graph_config(graph_.get(), nullptr) >= 0;
    if (!made) {
        graph_.reset();
        return false;
    }
    // The shape that push compares every later picture against.
    width_ = picture->width;
    height_ = picture->height;
    format_ = picture->format;
    return true;
}

bool Deinterlacer::push(const AVFrame* picture) {
    // The old graph's remaining pictures must come out before a graph of the new shape replaces
    // it.
    if (graph_ && (picture->width != width_ || picture->height != height_ || picture->format != format_)) {
        finish();
        std::deque<FramePtr> old_size;
        // next() gives any pictures that were already held back before the graph's own, so earlier
        // held-back pictures stay in front. The frame allocated for the last, failed call is freed
        // when the loop ends.
        for (FramePtr out(av_frame_alloc()); out && next(out.get()); out.reset(av_frame_alloc()))
            old_size.push_back(std::move(out));
        held_back_ = std::move(old_size);
        graph_.reset();
    }
    if (!graph_ && !open(picture)) return false;
    // KEEP_REF leaves the caller's picture untouched; the graph takes its own reference to the
    // data.
    return av_buffersrc_add_frame_flags(source_, const_cast<AVFrame*>(picture), AV_BUFFERSRC_FLAG_KEEP_REF) >= 0;
}

void Deinterlacer::finish() {
    // When the end cannot be signalled, the held-back pictures are dropped as well.
    if (graph_ && av_buffersrc_add_frame(source_, nullptr) < 0) held_back_.clear();
}

bool Deinterlacer::next(AVFrame* out) {
    if (!held_back_.empty()) {
        av_frame_move_ref(out, held_back_.front().get());
        held_back_.pop_front();
        return true;
    }
    // False with no graph, or when the sink has nothing ready, which includes needing the
    // following picture first.
    if (!graph_ || av_buffersink_get_frame(sink_, out) < 0) return false;
    // The filter counts in half pictures (it can give one picture per field).
    if (out->pts != AV_NOPTS_VALUE) out->pts = av_rescale_q(out->pts, av_buffersink_get_time_base(sink_), AV_TIME_BASE_Q);
    return true;
}
