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
