// Bitmap subtitles (DVD, Blu-ray, DVB) are decoded from the input once, when the run is set up,
// and each picture is scaled from the source picture's frame to the output's and kept, so that
// drawing is only blending.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "cvtr.h"
#include "picture/subtitle_burn_in.h"

extern "C" {
#include <libavutil/pixdesc.h>
}

namespace {

// One subtitle picture at output size: RGBA, placed at (x, y) on the canvas.
struct Patch {
    // x and y may be negative or run past the canvas; blend_patch clips them.
    int x = 0, y = 0, width = 0, height = 0;
    std::vector<uint8_t> rgba;
};

// Microseconds on the input's timeline.
struct Cue {
    int64_t start = 0;
    // INT64_MAX marks a picture with no known end, until read_cues cuts it at the next start.
    int64_t end = INT64_MAX;
    std::vector<Patch> patches;
};

// A decoded subtitle, freed with the library's own function.
struct DecodedSubtitle {
    AVSubtitle value{};
    DecodedSubtitle() = default;
    // Copying is forbidden so that avsubtitle_free runs exactly once for each decoded subtitle.
    DecodedSubtitle(const DecodedSubtitle&) = delete;
    DecodedSubtitle& operator=(const DecodedSubtitle&) = delete;
    ~DecodedSubtitle() { avsubtitle_free(&value); }
};

// The area of the canvas the source picture fills, and the scale from the bitmaps' frame to it.
struct Placement {
    int left = 0, top = 0;
    double scale_x = 1.0, scale_y = 1.0;
    int canvas_width = 0, canvas_height = 0;
};

Placement placement(const BurnInCanvas& canvas, int frame_width, int frame_height) {
    Placement place;
    place.left = canvas.padleft;
    place.top = canvas.padtop;
    // The scale maps the bitmap's frame onto the canvas less its pads. For example, a 720x576
    // canvas with 72-row pads top and bottom and a 576-row frame gives scale_y 0.75. std::max
    // avoids dividing by zero for an unknown frame size.
    place.scale_x = static_cast<double>(canvas.width - canvas.padleft - canvas.padright) / std::max(frame_width, 1);
    place.scale_y = static_cast<double>(canvas.height - canvas.padtop - canvas.padbottom) / std::max(frame_height, 1);
    place.canvas_width = canvas.width;
    place.canvas_height = canvas.height;
    return place;
}

// The palette picture of `rect` as RGBA, scaled to its place on the canvas (cut to the canvas).
bool make_patch(const AVSubtitleRect* rect, const Placement& place, Patch& patch) {
    if (rect->type != SUBTITLE_BITMAP || rect->w <= 0 || rect->h <= 0 || !rect->data[0] || !rect->data[1]) return false;
    std::vector<uint8_t> source(static_cast<size_t>(rect->w) * rect->h * 4);
    const auto* palette = reinterpret_cast<const uint32_t*>(rect->data[1]);
    for (int row = 0; row < rect->h; ++row) {
        for (int column = 0; column < rect->w; ++column) {
            // Each 8-bit index in plane 0 picks a 32-bit ARGB entry of the palette in plane 1,
            // which is reordered into RGBA bytes.
            const uint32_t argb = palette[rect->data[0][row * rect->linesize[0] + column]];
            uint8_t* out = &source[(static_cast<size_t>(row) * rect->w + column) * 4];
            out[0] = (argb >> 16) & 0xFF;
            out[1] = (argb >> 8) & 0xFF;
            out[2] = argb & 0xFF;
            out[3] = argb >> 24;
        }
    }
    // Position and size are rounded to whole pixels, and the size is kept at least 1 so the scaler
    // always has a target.
    patch.x = static_cast<int>(std::lround(place.left + rect->x * place.scale_x));
    patch.y = static_cast<int>(std::lround(place.top + rect->y * place.scale_y));
    patch.width = std::max(1, static_cast<int>(std::lround(rect->w * place.scale_x)));
    patch.height = std::max(1, static_cast<int>(std::lround(rect->h * place.scale_y)));
    SwsContextPtr scaler(sws_getContext(rect->w, rect->h, AV_PIX_FMT_RGBA, patch.width, patch.height, AV_PIX_FMT_RGBA,
                                        SWS_AREA, nullptr, nullptr, nullptr));
    if (!scaler) return false;
    patch.rgba.resize(static_cast<size_t>(patch.width) * patch.height * 4);
    const uint8_t* in_planes[] = {source.data()};
    const int in_strides[] = {rect->w * 4};
    uint8_t* out_planes[] = {patch.rgba.data()};
    const int out_strides[] = {patch.width * 4};
    // The patch counts as made only when the scaler wrote every output row.
    return sws_scale(scaler.get(), in_planes, in_strides, 0, rect->h, out_planes, out_strides) == patch.height;
}

// Studio-range BT.601, as the bitmap subtitle formats assume.
void rgb_to_yuv(const uint8_t* rgba, int& y, int& u, int& v) {
    const int r = rgba[0], g = rgba[1], b = rgba[2];
    // Weights scaled by 256 give the 16-235 luma range. For example, white gives y = 16 +
    // ((220*255 + 128) >> 8) = 235.
    y = 16 + ((66 * r + 129 * g + 25 * b + 128) >> 8);
    u = 128 + ((-38 * r - 74 * g + 112 * b + 128) >> 8);
    v = 128 + ((112 * r - 94 * g - 18 * b + 128) >> 8);
}

uint8_t blend(uint8_t under, int over, int alpha) {
    // Rounded division by 255: alpha 255 gives over, alpha 0 gives under, and 100 under 200 at
    // alpha 128 gives 38427/255 = 150.
    return static_cast<uint8_t>((under * (255 - alpha) + over * alpha + 127) / 255);
}

void blend_patch(AVFrame* picture, const AVPixFmtDescriptor* desc, const Patch& patch) {
    // Only the overlap of the patch with the picture is visited, so row - patch.y and column -
    // patch.x stay inside the patch.
    const int x0 = std::max(patch.x, 0), y0 = std::max(patch.y, 0);
    const int x1 = std::min(patch.x + patch.width, picture->width);
    const int y1 = std::min(patch.y + patch.height, picture->height);
    const int cw = desc->log2_chroma_w, ch = desc->log2_chroma_h;
    for (int row = y0; row < y1; ++row) {
        for (int column = x0; column < x1; ++column) {
            const uint8_t* rgba = &patch.rgba[(static_cast<size_t>(row - patch.y) * patch.width + (column - patch.x)) * 4];
            if (rgba[3] == 0) continue;
            int y, u, v;
            rgb_to_yuv(rgba, y, u, v);
            uint8_t& luma = picture->data[0][row * picture->linesize[0] + column];
            luma = blend(luma, y, rgba[3]);
            // Each chroma sample takes the colour of the first picture pixel it covers.
            if ((row & ((1 << ch) - 1)) || (column & ((1 << cw) - 1))) continue;
            // For 4:2:0, cw and ch are 1, so only even rows and columns write chroma, at half
            // coordinates.
            const int offset = (row >> ch) * picture->linesize[1] + (column >> cw);
            picture->data[1][offset] = blend(picture->data[1][offset], u, rgba[3]);
            picture->data[2][(row >> ch) * picture->linesize[2] + (column >> cw)] =
                blend(picture->data[2][(row >> ch) * picture->linesize[2] + (column >> cw)], v, rgba[3]);
        }
    }
}

class BitmapSubtitleOverlay final : public SubtitleBurnIn {
public:
    BitmapSubtitleOverlay(std::vector<Cue> cues, int64_t origin) : cues_(std::move(cues)), origin_(origin) {}

    bool draw(AVFrame* picture, int64_t time) override {
        const AVPixFmtDescriptor* desc = av_pix_fmt_desc_get(static_cast<AVPixelFormat>(picture->format));
        const bool planar_yuv8 = desc && (desc->flags & AV_PIX_FMT_FLAG_PLANAR) && !(desc->flags & AV_PIX_FMT_FLAG_RGB) &&
                                 desc->nb_components >= 3 && desc->comp[0].depth == 8;
        // Anything other than 8-bit planar YUV is left untouched, and the false result tells the
        // caller so.
        if (!planar_yuv8) return false;
        const int64_t at = time + origin_;
        for (const Cue& cue : cues_) {
            // Cues are sorted by start, so the scan stops at the first one that has not begun. All
            // cues still running at that time are blended, in start order.
            if (cue.start > at) break;
            if (at >= cue.end) continue;
            for (const Patch& patch : cue.patches) blend_patch(picture, desc, patch);
        }
        return true;
    }

private:
    std::vector<Cue> cues_;  // by start
    int64_t origin_;
};

// Reads the track's packets from a second opening of the input, so that the run's own reading
// is left as it is.
class TrackReader {
public:
    explicit TrackReader(const BurnInSource& source) : source_(source) {
        const char* url = source.input->url ? source.input->url : "";
        // An empty URL or a pipe cannot be opened a second time, so either ends the run.
        if (!*url || strncmp(url, "pipe:", 5) == 0)
            engine_fatal(1, "-burnsubs_track: the input cannot be read a second time for its subtitles\n");
        AVFormatContext* context = nullptr;
        if (avformat_open_input(&context, url, nullptr, nullptr) < 0)
            engine_fatal(1, "-burnsubs_track: %s: cannot be read again\n", url);
        input_.reset(context);
        if (avformat_find_stream_info(context, nullptr) < 0) engine_fatal(1, "%s: could not find codec parameters\n", url);
        for (unsigned i = 0, n = 0; i < context->nb_streams; ++i) {
            if (context->streams[i]->codecpar->codec_type != AVMEDIA_TYPE_SUBTITLE) continue;
            // The track number counts subtitle streams only, from 0. Track 1 is the second
            // subtitle stream, whatever its stream index.
            if (static_cast<int>(n++) == source.track) stream_ = context->streams[i];
        }
        if (!stream_) engine_fatal(1, "-burnsubs_track: input file #0 has no subtitle track %d\n", source.track);
        // Discarding every other stream spares the demuxer their packets; read_cues still checks
        // the stream index.
        for (unsigned i = 0; i < context->nb_streams; ++i)
            if (context->streams[i] != stream_) context->streams[i]->discard = AVDISCARD_ALL;
        open_decoder();
    }

    std::vector<Cue> read_cues(const BurnInCanvas& canvas) {
        // The decoder's frame size is preferred; the source picture's size stands in when the
        // decoder has none.
        const int frame_width = decoder_->width > 0 ? decoder_->width : source_.source_width;
        const int frame_height = decoder_->height > 0 ? decoder_->height : source_.source_height;
        const Placement place = placement(canvas, frame_width, frame_height);
        std::vector<Cue> cues;
        PacketPtr packet(av_packet_alloc());
        if (!packet) engine_fatal(1, "out of memory\n");
        while (av_read_frame(input_.get(), packet.get()) >= 0) {
            if (packet->stream_index == stream_->index) add_cue(packet.get(), place, cues);
            av_packet_unref(packet.get());
        }
        // The stable sort keeps packets with equal starts in reading order. The cut below needs
        // this sorted order.
        std::stable_sort(cues.begin(), cues.end(), [](const Cue& a, const Cue& b) { return a.start < b.start; });
        // A picture without an end of its own stays until the next one replaces or clears it.
        for (size_t i = 0; i + 1 < cues.size(); ++i) cues[i].end = std::min(cues[i].end, cues[i + 1].start);
        // Empty cues are removed only after they have cut the end of the cue before them.
        std::erase_if(cues, [](const Cue& cue) { return cue.patches.empty(); });
        return cues;
    }

private:
    void open_decoder() {
        const AVCodec* codec = avcodec_find_decoder(stream_->codecpar->codec_id);
        if (!codec) engine_fatal(1, "-burnsubs_track: no decoder for subtitle track %d\n", source_.track);
        decoder_.reset(avcodec_alloc_context3(codec));
        if (!decoder_ || avcodec_parameters_to_context(decoder_.get(), stream_->codecpar) < 0)
            engine_fatal(1, "out of memory\n");
        // The packet time base lets the decoder convert packet timestamps into microseconds.
        decoder_->pkt_timebase = stream_->time_base;
        if (avcodec_open2(decoder_.get(), codec, nullptr) < 0)
            engine_fatal(1, "-burnsubs_track: cannot decode subtitle track %d\n", source_.track);
    }

    void add_cue(AVPacket* packet, const Placement& place, std::vector<Cue>& cues) {
        DecodedSubtitle decoded;
        AVSubtitle* subtitle = &decoded.value;
        int got = 0;
        if (avcodec_decode_subtitle2(decoder_.get(), subtitle, &got, packet) < 0 || !got) return;
        // The subtitle's own pts, already in microseconds, is preferred over the packet pts
        // rescaled from the stream's time base. A subtitle with neither is dropped.
        int64_t time = subtitle->pts;
        if (time == AV_NOPTS_VALUE && packet->pts != AV_NOPTS_VALUE)
            time = av_rescale_q(packet->pts, stream_->time_base, AV_TIME_BASE_Q);
        if (time == AV_NOPTS_VALUE) return;
        Cue cue;
        // Display times are in milliseconds. With pts 10000000, start 0 and end 2500, the cue runs
        // from 10.0 s to 12.5 s. With no usable end, the packet duration is used, and otherwise
        // the end stays INT64_MAX.
        cue.start = time + static_cast<int64_t>(subtitle->start_display_time) * 1000;
        if (subtitle->end_display_time > subtitle->start_display_time && subtitle->end_display_time != UINT32_MAX)
            cue.end = time + static_cast<int64_t>(subtitle->end_display_time) * 1000;
        else if (packet->duration > 0)
            cue.end = time + av_rescale_q(packet->duration, stream_->time_base, AV_TIME_BASE_Q);
        for (unsigned i = 0; i < subtitle->num_rects; ++i) {
            const AVSubtitleRect* rect = subtitle->rects[i];
            // With forced_only, only rectangles flagged as forced are kept.
            if (source_.forced_only && !(rect->flags & AV_SUBTITLE_FLAG_FORCED)) continue;
            Patch patch;
            if (make_patch(rect, place, patch)) cue.patches.push_back(std::move(patch));
        }
        // An empty picture still ends the one before it.
        cues.push_back(std::move(cue));
    }

    // A reference: the BurnInSource must outlive the reader, as it does in
    // make_bitmap_subtitle_overlay.
    const BurnInSource& source_;
    InputContextPtr input_;
    AVStream* stream_ = nullptr;
    CodecContextPtr decoder_;
};

}  // namespace

std::unique_ptr<SubtitleBurnIn> make_bitmap_subtitle_overlay(const BurnInSource& source, const BurnInCanvas& canvas) {
    TrackReader reader(source);
    // The reader, with its second opening of the input and its decoder, is released on return. The
    // overlay keeps only the cues and the origin.
    return std::make_unique<BitmapSubtitleOverlay>(reader.read_cues(canvas), source.origin);
}
