/*
 * Makes 4:2:0 copies of decoded pictures at measuring sizes. scaled_picture converts any decoded
 * format and size with a bicubic scaler made for that one call; cut_picture crops the middle of a
 * clone first and passes it to scaled_picture, which at the cut's own size only converts the
 * format.
 */
#include "picture_scaling.h"

extern "C" {
#include <libswscale/swscale.h>
}

FramePtr scaled_picture(const AVFrame& picture, int width, int height) {
    FramePtr scaled(av_frame_alloc());
    if (!scaled) return nullptr;
    scaled->format = AV_PIX_FMT_YUV420P;
    scaled->width = width;
    scaled->height = height;
    if (av_frame_get_buffer(scaled.get(), 0) < 0) return nullptr;
    const SwsContextPtr scaler(sws_getContext(picture.width, picture.height, static_cast<AVPixelFormat>(picture.format),
                                              width, height, AV_PIX_FMT_YUV420P, SWS_BICUBIC, nullptr, nullptr, nullptr));
    if (!scaler) return nullptr;
    sws_scale(scaler.get(), picture.data, picture.linesize, 0, picture.height, scaled->data, scaled->linesize);
    return scaled;
}

FramePtr cut_picture(const AVFrame& picture, int width, int height) {
    if (picture.width <= width || picture.height <= height) return nullptr;
    FramePtr cut(av_frame_clone(&picture));
    if (!cut) return nullptr;
    // Even offsets keep the chroma of subsampled formats in step with the luma.
    cut->crop_left = static_cast<size_t>((picture.width - width) / 4 * 2);
    cut->crop_top = static_cast<size_t>((picture.height - height) / 4 * 2);
    cut->crop_right = static_cast<size_t>(picture.width - width) - cut->crop_left;
    cut->crop_bottom = static_cast<size_t>(picture.height - height) - cut->crop_top;
    // Unaligned cropping keeps the exact offsets instead of rounding them for alignment.
    if (av_frame_apply_cropping(cut.get(), AV_FRAME_CROP_UNALIGNED) < 0) return nullptr;
    return scaled_picture(*cut, width, height);
}
