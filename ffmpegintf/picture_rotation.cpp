/*
 * Turns decoded pictures upright, as their stream's display matrix asks. display_rotation reduces
 * the matrix to a clockwise angle in whole quarter turns. rotated_picture converts the picture to
 * yuv420p when it is in another format, allocates a picture with its sides swapped when the angle
 * requires it, copies the frame properties and rotates each of the three planes byte by byte.
 */
#include "picture_rotation.h"

#include <cmath>

extern "C" {
#include <libavutil/display.h>
}

int display_rotation(const AVStream* stream) {
    const auto* matrix = reinterpret_cast<const int32_t*>(
        av_stream_get_side_data(stream, AV_PKT_DATA_DISPLAYMATRIX, nullptr));
    if (!matrix) return 0;
    const double counter_clockwise = av_display_rotation_get(matrix);
    if (std::isnan(counter_clockwise)) return 0;
    // Negated to clockwise and rounded to quarter turns: -90 gives 1 turn and 90 gives -1. 45
    // rounds to -1, then fails the 1 degree check below, so it reads as 0.
    const long quarter_turns = std::lround(-counter_clockwise / 90.0);
    if (std::fabs(-counter_clockwise - 90.0 * static_cast<double>(quarter_turns)) > 1.0) return 0;
    // Folds negative or large turn counts into 0..3: -1 becomes 3, so 270.
    return static_cast<int>(((quarter_turns % 4) + 4) % 4) * 90;
}

namespace {

FramePtr new_picture(AVPixelFormat format, int width, int height) {
    FramePtr frame(av_frame_alloc());
    if (!frame) return nullptr;
    frame->format = format;
    frame->width = width;
    frame->height = height;
    if (av_frame_get_buffer(frame.get(), 0) < 0) return nullptr;
    return frame;
}

// The picture in yuv420p: itself when it already is, else a converted copy in `converted`.
const AVFrame* as_yuv420p(const AVFrame* picture, FramePtr& converted) {
    // `converted` owns any copy and must outlive the returned pointer; rotated_picture keeps it in
    // scope while it rotates.
    if (picture->format == AV_PIX_FMT_YUV420P) return picture;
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

// One plane of `width` x `height` bytes turned clockwise into `to`.
void rotate_plane(const uint8_t* from, int from_stride, int width, int height, uint8_t* to, int to_stride,
                  int rotation) {
    for (int y = 0; y < height; ++y) {
        const uint8_t* row = from + static_cast<ptrdiff_t>(y) * from_stride;
        for (int x = 0; x < width; ++x) {
            int tx = x, ty = y;
            // For 90 the source's left column becomes the top row: (x, y) lands at column
            // height-1-y, row x, of a plane `height` wide. Any angle other than 90, 180 or 270
            // copies the plane unchanged.
            if (rotation == 90) tx = height - 1 - y, ty = x;
            else if (rotation == 180) tx = width - 1 - x, ty = height - 1 - y;
            else if (rotation == 270) tx = y, ty = width - 1 - x;
            to[static_cast<ptrdiff_t>(ty) * to_stride + tx] = row[x];
        }
    }
}

}  // namespace

FramePtr rotated_picture(const AVFrame* picture, int rotation) {
    FramePtr converted;
    const AVFrame* source = as_yuv420p(picture, converted);
    if (!source) return nullptr;
    const int width = swaps_sides(rotation) ? source->height : source->width;
    const int height = swaps_sides(rotation) ? source->width : source->height;
    FramePtr turned = new_picture(AV_PIX_FMT_YUV420P, width, height);
    if (!turned || av_frame_copy_props(turned.get(), picture) < 0) return nullptr;
    for (int plane = 0; plane < 3; ++plane) {
        // Chroma planes are half size both ways, rounded up: a 1921x1081 picture has 961x541
        // chroma planes.
        const int shift = plane == 0 ? 0 : 1;
        rotate_plane(source->data[plane], source->linesize[plane], AV_CEIL_RSHIFT(source->width, shift),
                     AV_CEIL_RSHIFT(source->height, shift), turned->data[plane], turned->linesize[plane], rotation);
    }
    return turned;
}
