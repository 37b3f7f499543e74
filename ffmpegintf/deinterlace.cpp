#include <algorithm>

#include "video_output.h"

extern "C" {
#include <libavutil/pixdesc.h>
}

namespace {

bool is_planar_8bit(const AVPixFmtDescriptor* desc) {
    if (!desc || !(desc->flags & AV_PIX_FMT_FLAG_PLANAR)) return false;
    if (desc->flags & (AV_PIX_FMT_FLAG_HWACCEL | AV_PIX_FMT_FLAG_PAL | AV_PIX_FMT_FLAG_BITSTREAM)) return false;
    for (int c = 0; c < desc->nb_components; ++c)
        if (desc->comp[c].depth != 8 || desc->comp[c].step != 1) return false;
    return true;
}

// Keeps the lines of the first field and rebuilds those of the second from their vertical
// neighbourhood (a -1 4 2 4 -1 filter), so the picture keeps its size and no delay is added.
void blend_plane(const uint8_t* src, int src_stride, uint8_t* dst, int dst_stride, int width, int height) {
    auto row = [&](int y) { return src + static_cast<ptrdiff_t>(std::clamp(y, 0, height - 1)) * src_stride; };
    for (int y = 0; y < height; ++y) {
        uint8_t* out = dst + static_cast<ptrdiff_t>(y) * dst_stride;
        if (y % 2 == 0) {
            std::copy_n(row(y), width, out);
            continue;
        }
        const uint8_t *m1 = row(y - 1), *p1 = row(y + 1);
        if (y >= 2 && y + 2 < height) {
            const uint8_t *m2 = row(y - 2), *c = row(y), *p2 = row(y + 2);
            for (int x = 0; x < width; ++x) {
                const int v = (-m2[x] + 4 * m1[x] + 2 * c[x] + 4 * p1[x] - p2[x] + 4) >> 3;
                out[x] = static_cast<uint8_t>(std::clamp(v, 0, 255));
            }
        } else if (y + 1 < height) {
            // At the edges only the first field's lines around the line are trustworthy.
            for (int x = 0; x < width; ++x) out[x] = static_cast<uint8_t>((m1[x] + p1[x] + 1) >> 1);
        } else {
            std::copy_n(m1, width, out);
        }
    }
}

}  // namespace

void preprocess_picture(SourceStream&, AVFrame* picture, FramePtr& buffer_out) {
    buffer_out.reset();
    if (!engine.deinterlace || !picture) return;
    const auto format = static_cast<AVPixelFormat>(picture->format);
    const AVPixFmtDescriptor* desc = av_pix_fmt_desc_get(format);
    if (!is_planar_8bit(desc) || picture->width <= 0 || picture->height <= 0) return;

    FramePtr copy(av_frame_alloc());
    if (!copy) return;
    copy->format = picture->format;
    copy->width = picture->width;
    copy->height = picture->height;
    if (av_frame_get_buffer(copy.get(), 0) < 0 || av_frame_copy_props(copy.get(), picture) < 0) return;
    for (int plane = 0; plane < av_pix_fmt_count_planes(format); ++plane) {
        const bool chroma = plane == 1 || plane == 2;
        const int width = chroma ? AV_CEIL_RSHIFT(picture->width, desc->log2_chroma_w) : picture->width;
        const int height = chroma ? AV_CEIL_RSHIFT(picture->height, desc->log2_chroma_h) : picture->height;
        blend_plane(picture->data[plane], picture->linesize[plane], copy->data[plane], copy->linesize[plane],
                    width, height);
    }
    // The picture takes over the copy's buffers itself, so every later reference to it (an
    // encoder that keeps frames) stays valid after the caller is done with buffer_out.
    av_frame_unref(picture);
    av_frame_move_ref(picture, copy.get());
}
