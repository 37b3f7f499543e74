#include "picture/video_output.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "picture/colour_scaler.h"
#include "transcode/encoder_io.h"
#include "transcode/run_limits.h"

extern "C" {
#include <libavutil/imgutils.h>
#include <libavutil/pixdesc.h>
}

VideoSyncDecision decide_video_sync(int vsync, double sync_time, AVRational tb, int64_t sync_position,
                                    int64_t frames_left) {
    VideoSyncDecision decision;
    decision.sync_position = sync_position;
    const double ticks = sync_time / av_q2d(tb);
    if (vsync) {
        // An instant exactly half way between two pictures shows the earlier one, which is on
        // screen at that instant; the tolerance keeps that so when the rates do not divide exactly.
        const double due = std::floor(ticks - 0.5 + 1e-6) + 1 - static_cast<double>(sync_position);
        decision.sync_count = static_cast<int>(std::clamp(due, 0.0, static_cast<double>(INT_MAX)));
    } else {
        decision.sync_position = std::lrintf(static_cast<float>(ticks));
    }
    decision.output_count = static_cast<int>(std::min<int64_t>(decision.sync_count, std::max<int64_t>(frames_left, 0)));
    return decision;
}

namespace {

// Geometry of the area the source picture fills inside the target picture.
struct InnerArea {
    int width = 0, height = 0;
};

InnerArea inner_area(const TargetStream& t) {
    const int pad_w = t.pad ? t.padleft + t.padright : 0;
    const int pad_h = t.pad ? t.padtop + t.padbottom : 0;
    return {t.enc->width - pad_w, t.enc->height - pad_h};
}

// A reference to `in` narrowed to the crop window: plane pointers move, no pixel is copied.
bool make_crop_view(const AVFrame* in, const TargetStream& t, AVFrame* view) {
    if (av_frame_ref(view, in) < 0) return false;
    if (!t.crop) return true;
    const int bottom = engine.cropbottom, right = engine.cropright;
    if (t.croptop < 0 || t.cropleft < 0 || bottom < 0 || right < 0 || t.croptop + bottom >= in->height ||
        t.cropleft + right >= in->width)
        return false;
    view->crop_top = t.croptop;
    view->crop_bottom = bottom;
    view->crop_left = t.cropleft;
    view->crop_right = right;
    return av_frame_apply_cropping(view, AV_FRAME_CROP_UNALIGNED) >= 0;
}

// Plane pointers of `picture` moved `x` columns right and `y` rows down.
bool offset_planes(const AVFrame* picture, int x, int y, uint8_t* data[4], int linesize[4]) {
    const auto format = static_cast<AVPixelFormat>(picture->format);
    const AVPixFmtDescriptor* desc = av_pix_fmt_desc_get(format);
    if (!desc || (desc->flags & (AV_PIX_FMT_FLAG_HWACCEL | AV_PIX_FMT_FLAG_BITSTREAM))) return false;
    int steps[4] = {};
    av_image_fill_max_pixsteps(steps, nullptr, desc);
    for (int plane = 0; plane < 4; ++plane) {
        data[plane] = picture->data[plane];
        linesize[plane] = picture->linesize[plane];
        if (!data[plane] || ((desc->flags & AV_PIX_FMT_FLAG_PAL) && plane == 1)) continue;
        const bool chroma = plane == 1 || plane == 2;
        const int px = chroma ? x >> desc->log2_chroma_w : x;
        const int py = chroma ? y >> desc->log2_chroma_h : y;
        data[plane] += static_cast<ptrdiff_t>(py) * linesize[plane] + static_cast<ptrdiff_t>(px) * steps[plane];
    }
    return true;
}

// Paints the rectangle in `color` (Y, U, V) for 8-bit planar YUV pictures, black otherwise.
void fill_rect(AVFrame* picture, int x, int y, int width, int height) {
    if (width <= 0 || height <= 0) return;
    uint8_t* data[4];
    int linesize[4];
    if (!offset_planes(picture, x, y, data, linesize)) return;
    const auto format = static_cast<AVPixelFormat>(picture->format);
    const AVPixFmtDescriptor* desc = av_pix_fmt_desc_get(format);
    const bool planar_yuv8 = (desc->flags & AV_PIX_FMT_FLAG_PLANAR) && !(desc->flags & AV_PIX_FMT_FLAG_RGB) &&
                             desc->nb_components >= 3 && desc->comp[0].depth == 8;
    if (!planar_yuv8) {
        const ptrdiff_t strides[4] = {linesize[0], linesize[1], linesize[2], linesize[3]};
        av_image_fill_black(data, strides, format, picture->color_range, width, height);
        return;
    }
    for (int plane = 0; plane < av_pix_fmt_count_planes(format); ++plane) {
        const bool chroma = plane == 1 || plane == 2;
        const int w = chroma ? AV_CEIL_RSHIFT(width, desc->log2_chroma_w) : width;
        const int h = chroma ? AV_CEIL_RSHIFT(height, desc->log2_chroma_h) : height;
        const int value = plane < 3 ? engine.padcolor[plane] : 255;
        for (int row = 0; row < h; ++row)
            memset(data[plane] + static_cast<ptrdiff_t>(row) * linesize[plane], value, w);
    }
}

void paint_pad_bands(AVFrame* picture, const TargetStream& t) {
    const int w = picture->width, h = picture->height;
    fill_rect(picture, 0, 0, w, t.padtop);
    fill_rect(picture, 0, h - t.padbottom, w, t.padbottom);
    const int middle = h - t.padtop - t.padbottom;
    fill_rect(picture, 0, t.padtop, t.padleft, middle);
    fill_rect(picture, w - t.padright, t.padtop, t.padright, middle);
}

// The encoder may still hold the last picture written here (delayed pictures); a fresh buffer
// keeps that picture intact.
bool ensure_scratch_picture(TargetStream& t) {
    AVFrame* scratch = t.scratch_picture.get();
    if (!scratch) {
        t.scratch_picture.reset(av_frame_alloc());
        scratch = t.scratch_picture.get();
        if (!scratch) return false;
    }
    if (scratch->buf[0] && av_frame_is_writable(scratch)) return true;
    if (!scratch->buf[0] && scratch->data[0]) return true;  // a buffer the setup owns itself
    av_frame_unref(scratch);
    scratch->format = t.enc->pix_fmt;
    scratch->width = t.enc->width;
    scratch->height = t.enc->height;
    return av_frame_get_buffer(scratch, 0) >= 0;
}

bool needs_scaling(const TargetStream& t, const AVFrame* view, InnerArea inner) {
    return t.rescale_video || view->width != inner.width || view->height != inner.height ||
           view->format != t.enc->pix_fmt || colour_needs_scaler(t, view);
}

// Crops, scales and pads `in` into the picture handed to the encoder; nullptr when the picture
// is skipped for this target (the reason is logged).
const AVFrame* format_picture(TargetStream& t, const AVFrame* in, AVFrame* view) {
    if (!make_crop_view(in, t, view)) {
        av_log(nullptr, AV_LOG_ERROR, "error cropping picture\n");
        return nullptr;
    }
    const InnerArea inner = inner_area(t);
    const bool scale = needs_scaling(t, view, inner);
    if (!scale && !t.pad && !t.burn_in) return view;
    if (!ensure_scratch_picture(t)) return nullptr;
    AVFrame* scratch = t.scratch_picture.get();
    uint8_t* inner_data[4];
    int inner_linesize[4];
    if (!offset_planes(scratch, t.pad ? t.padleft : 0, t.pad ? t.padtop : 0, inner_data, inner_linesize)) {
        av_log(nullptr, AV_LOG_ERROR, "error padding picture\n");
        return nullptr;
    }
    if (scale) {
        if (!scale_picture(t, view, inner.width, inner.height, inner_data, inner_linesize)) return nullptr;
    } else {
        av_image_copy(inner_data, inner_linesize, const_cast<const uint8_t**>(view->data), view->linesize,
                      static_cast<AVPixelFormat>(view->format), inner.width, inner.height);
    }
    if (t.pad) paint_pad_bands(scratch, t);
    // Drawn at the first output instant the picture is encoded for.
    if (t.burn_in && !t.burn_in->draw(scratch, av_rescale_q(t.sync_position, t.enc->time_base, AV_TIME_BASE_Q)))
        av_log(nullptr, AV_LOG_ERROR, "error drawing subtitles\n");
    return scratch;
}

bool interlaced_coding() {
    const AVCodecContext* video_template = engine.codec_templates[KIND_VIDEO].get();
    const int flags = video_template ? video_template->flags : 0;
    return (flags & (AV_CODEC_FLAG_INTERLACED_DCT | AV_CODEC_FLAG_INTERLACED_ME)) != 0;
}

float target_quality(const OutputFile& output, const TargetStream& t, const SourceStream& source) {
    if (engine.sameq) return source.quality;
    if (t.stream_index >= 0 && t.stream_index < static_cast<int>(output.streams.size()) &&
        output.streams[t.stream_index])
        return output.streams[t.stream_index]->quality;
    return 0.0f;
}

void report_sync(const VideoSyncDecision& decision) {
    if (decision.sync_count == 0) {
        engine.frames_dropped += 1;
        if (engine.v > 2) engine_printf_err("*** drop!\n");
    } else if (decision.sync_count > 1) {
        engine.frames_duplicated += decision.sync_count - 1;
        if (engine.v > 2) engine_printf_err("*** %d dup!\n", decision.sync_count - 1);
    }
}

}  // namespace

namespace {

void encode_picture(OutputFile& output, TargetStream& target, SourceStream& source, const AVFrame* picture,
                    int count, int* frame_size_out) {
    *frame_size_out = 0;
    if (count <= 0) return;
    FramePtr view(av_frame_alloc());
    if (!view) return;
    const AVFrame* final_picture = format_picture(target, picture, view.get());
    if (!final_picture) return;

    FramePtr to_encode(av_frame_alloc());
    if (!to_encode) return;
    int64_t written = 0;
    for (int i = 0; i < count; ++i) {
        // Copies of one picture may be asked for by the hour; the run's limits hold between them,
        // and a target that has its recording time takes no more while the others catch up. The
        // read loop looked at the stop request and the size limit just before this packet, so the
        // first copy spares every picture that look (a poll of the terminal).
        const double written_seconds = static_cast<double>(target.sync_position) * av_q2d(target.enc->time_base);
        if (i == 0 ? recording_time_reached(written_seconds) : must_stop_writing(written_seconds)) break;
        av_frame_unref(to_encode.get());
        if (av_frame_ref(to_encode.get(), final_picture) < 0) return;
        to_encode->interlaced_frame = picture->interlaced_frame;
        if (interlaced_coding())
            to_encode->top_field_first = engine.top != -1 ? engine.top : picture->top_field_first;
        to_encode->quality = static_cast<int>(target_quality(output, target, source));
        to_encode->pict_type = engine.me_threshold ? picture->pict_type : AV_PICTURE_TYPE_NONE;
        to_encode->key_frame = 0;
        to_encode->pts = target.sync_position;
        if (target.second_pass_pictures >= 0 && target.frame_count >= target.second_pass_pictures)
            engine_fatal(1, "Video encoding failed - output stream #%d.%d has more pictures than the %d of its first pass\n",
                         target.file_index, target.stream_index, target.second_pass_pictures);
        const EncodeResult result = encode_and_write(output, target, to_encode.get());
        if (result.error < 0) engine_fatal(1, "Video encoding failed\n");
        written += result.bytes;
        if (result.packets > 0) *frame_size_out = result.last_size;
        target.sync_position += 1;
        target.frame_count += 1;
    }
    // The caller adds only the last frame's size; duplicates written before it still count.
    engine.video_size += written - *frame_size_out;
}

VideoSyncDecision sync_decision(const TargetStream& target, int64_t time) {
    const double sync_time = static_cast<double>(time - engine.ss) / 1000000.0;
    return decide_video_sync(engine.vsync, sync_time, target.enc->time_base, target.sync_position,
                             static_cast<int64_t>(engine.frame_limits[KIND_VIDEO]) - target.frame_count);
}

bool holds_picture(const TargetStream& target) { return target.held_picture && target.held_picture->buf[0]; }

}  // namespace

void output_video(OutputFile& output, TargetStream& target, SourceStream& source, const AVFrame* picture,
                  int* frame_size_out) {
    *frame_size_out = 0;
    const SourceStream* sync_source = target.sync_source ? target.sync_source : &source;
    const VideoSyncDecision decision = sync_decision(target, presentation_time(*sync_source));
    target.sync_position = decision.sync_position;
    if (!engine.vsync) {
        encode_picture(output, target, source, picture, decision.output_count, frame_size_out);
        return;
    }
    // Before the first picture there is nothing else to show: it stands from the start.
    const bool first = !holds_picture(target);
    if (!first || decision.sync_count > 0) report_sync(decision);
    encode_picture(output, target, source, first ? picture : target.held_picture.get(), decision.output_count,
                   frame_size_out);
    if (!target.held_picture) target.held_picture.reset(av_frame_alloc());
    if (!target.held_picture) return;
    av_frame_unref(target.held_picture.get());
    av_frame_ref(target.held_picture.get(), picture);
}

void output_held_picture(OutputFile& output, TargetStream& target, SourceStream& source, int64_t end,
                         int* frame_size_out) {
    *frame_size_out = 0;
    if (!holds_picture(target)) return;
    VideoSyncDecision decision = sync_decision(target, end);
    if (target.frame_count == 0 && decision.output_count == 0 && engine.frame_limits[KIND_VIDEO] > 0)
        decision.output_count = 1;
    encode_picture(output, target, source, target.held_picture.get(), decision.output_count, frame_size_out);
    av_frame_unref(target.held_picture.get());
}

int64_t flush_video_encoder(OutputFile& output, TargetStream& target) {
    if (!target.enc || !avcodec_is_open(target.enc) || !av_codec_is_encoder(target.enc->codec)) return 0;
    return encode_and_write(output, target, nullptr).bytes;
}
