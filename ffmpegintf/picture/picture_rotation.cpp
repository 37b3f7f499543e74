/*
 * Works out how far a stream's display matrix turns its pictures, and makes a new frame turned
 * that way. display_rotation reads the matrix side data and accepts only angles within a degree of
 * a quarter turn. rotated_picture first gets a source whose three planes can be moved sample by
 * sample: the picture itself, or a yuv420p copy made by the scaler. It then allocates a frame,
 * with its sides swapped for 90 and 270, copies the frame properties and turns each plane with
 * rotate_plane.
 */
#include "picture/picture_rotation.h"

#include <cmath>

extern "C" {
#include <libavutil/display.h>
#include <libavutil/pixdesc.h>
}

// av_display_rotation_get gives degrees counter-clockwise, hence the sign flip to get clockwise
// degrees. An angle 45 degrees from the nearest quarter turn fails the one-degree test and gives
// 0.
int display_rotation(const AVStream* stream) {
    const auto* matrix = reinterpret_cast<const int32_t*>(
        av_stream_get_side_data(stream, AV_PKT_DATA_DISPLAYMATRIX, nullptr));
    if (!matrix) return 0;
    const double counter_clockwise = av_display_rotation_get(matrix);
    if (std::isnan(counter_clockwise)) return 0;
    const long quarter_turns = std::lround(-counter_clockwise / 90.0);
    if (std::fabs(-counter_clockwise - 90.0 * static_cast<double>(quarter_turns)) > 1.0) return 0;
    // The double modulo also maps negative turns: -1 quarter turn gives ((-1 % 4) + 4) % 4 = 3,
    // that is 270.
    return static_cast<int>(((quarter_turns % 4) + 4) % 4) * 90;
}

namespace {

// nullptr when the frame or its buffer cannot be allocated; the buffer has default alignment, so
// linesize may exceed the width times the sample size.
FramePtr new_picture(AVPixelFormat format, int width, int height) {
    FramePtr frame(av_frame_alloc());
    if (!frame) return nullptr;
    frame->format = format;
    frame->width = width;
    frame->height = height;
    if (av_frame_get_buffer(frame.get(), 0) < 0) return nullptr;
    return frame;
}

// Planar formats whose chroma is subsampled alike in both directions turn as they are, which keeps
// their depth and range for the colour conversion that follows.
bool turns_as_it_is(const AVFrame* picture) {
    // rotate_plane swaps the axes, so the chroma shifts must match in both directions for a turned
    // plane to keep the same subsampling. Planes must share one step of at most 2, so that one or
    // two bytes per sample hold for every plane. RGB, palette, hardware and big-endian formats are
    // refused.
    const AVPixFmtDescriptor* desc = av_pix_fmt_desc_get(static_cast<AVPixelFormat>(picture->format));
    if (!desc || !(desc->flags & AV_PIX_FMT_FLAG_PLANAR) || desc->nb_components != 3) return false;
    if (desc->flags & (AV_PIX_FMT_FLAG_RGB | AV_PIX_FMT_FLAG_PAL | AV_PIX_FMT_FLAG_HWACCEL | AV_PIX_FMT_FLAG_BE))
        return false;
    if (desc->log2_chroma_w != desc->log2_chroma_h) return false;
    for (int c = 0; c < 3; ++c)
        if (desc->comp[c].step != desc->comp[0].step || desc->comp[c].step > 2) return false;
    return true;
}

// The picture in a format that turns as it is: itself when it is one, else a converted copy in
// yuv420p (BT.601 limited range, as the scaler makes it) in `converted`.
const AVFrame* as_turnable(const AVFrame* picture, FramePtr& converted) {
    // `converted` owns the copy, so the returned pointer stays valid only while the caller keeps
    // it; nullptr when the copy or the scaler cannot be made.
    if (turns_as_it_is(picture)) return picture;
    converted = new_picture(AV_PIX_FMT_YUV420P, picture->width, picture->height);
    if (!converted) return nullptr;
    SwsContextPtr scaler(sws_getContext(picture->width, picture->height, static_cast<AVPixelFormat>(picture->format),
                                        picture->width, picture->height, AV_PIX_FMT_YUV420P, SWS_BICUBIC, nullptr,
                                        nullptr, nullptr));
    if (!scaler) return nullptr;
    sws_scale(scaler.get(), picture->data, picture->linesize, 0, picture->height, converted->data,
              converted->linesize);
    return converted.get();
}

// One plane of `width` x `height` samples turned clockwise into `to`.
template <typename Sample>
void rotate_plane(const uint8_t* from_bytes, int from_stride, int width, int height, uint8_t* to_bytes,
                  int to_stride, int rotation) {
    // A 90-degree turn sends column x of row y to row x, column height - 1 - y. In a plane 4 wide
    // and 2 high, sample (0, 0) lands at (1, 0) of the 2-wide, 4-high result. A rotation of 0, or
    // any other value, copies each sample to its own place.
    for (int y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const Sample*>(from_bytes + static_cast<ptrdiff_t>(y) * from_stride);
        for (int x = 0; x < width; ++x) {
            int tx = x, ty = y;
            if (rotation == 90) tx = height - 1 - y, ty = x;
            else if (rotation == 180) tx = width - 1 - x, ty = height - 1 - y;
            else if (rotation == 270) tx = y, ty = width - 1 - x;
            reinterpret_cast<Sample*>(to_bytes + static_cast<ptrdiff_t>(ty) * to_stride)[tx] = row[x];
        }
    }
}

}  // namespace

FramePtr rotated_picture(const AVFrame* picture, int rotation) {
    FramePtr converted;
    const AVFrame* source = as_turnable(picture, converted);
    if (!source) return nullptr;
    const auto format = static_cast<AVPixelFormat>(source->format);
    const AVPixFmtDescriptor* desc = av_pix_fmt_desc_get(format);
    // For 90 and 270 the new frame's width and height swap.
    const int width = swaps_sides(rotation) ? source->height : source->width;
    const int height = swaps_sides(rotation) ? source->width : source->height;
    FramePtr turned = new_picture(format, width, height);
    if (!turned || av_frame_copy_props(turned.get(), picture) < 0) return nullptr;
    // The copied properties describe the original picture. A converted copy is limited range, and
    // an RGB original takes the BT.601 matrix that the scaler's yuv420p output has.
    if (converted) {
        turned->color_range = AVCOL_RANGE_MPEG;
        if (picture->colorspace == AVCOL_SPC_RGB) turned->colorspace = AVCOL_SPC_SMPTE170M;
    }
    // The sample size comes from the luma component; turns_as_it_is made every plane share it.
    const bool wide = desc->comp[0].step == 2;
    for (int plane = 0; plane < 3; ++plane) {
        // The horizontal chroma shift serves for both sides because turns_as_it_is requires equal
        // shifts, and the yuv420p copy has 1 both ways.
        const int shift = plane == 0 ? 0 : desc->log2_chroma_w;
        const int plane_width = AV_CEIL_RSHIFT(source->width, shift), plane_height = AV_CEIL_RSHIFT(source->height, shift);
        if (wide)
            rotate_plane<uint16_t>(source->data[plane], source->linesize[plane], plane_width, plane_height,
                                   turned->data[plane], turned->linesize[plane], rotation);
        else
            rotate_plane<uint8_t>(source->data[plane], source->linesize[plane], plane_width, plane_height,
                                  turned->data[plane], turned->linesize[plane], rotation);
    }
    return turned;
}
