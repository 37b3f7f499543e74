/*
 * Finds the black bars of a file by measuring a sample of its decoded pictures and combining the
 * results. look_at_spread_pictures passes each sampled picture to BlackBarTally::look, which
 * measures its luma, converting other pixel formats to 8-bit gray first. bars() then combines what
 * was measured and turns it by the stream's rotation. The tally fixes its size from the first
 * picture, so look must run before bars.
 */
#include "black_bar_search.h"

#include "picture_sampler.h"
#include "probe_input.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <vector>

namespace {

// Formats whose first plane is 8-bit luma are read as they are; others are converted.
bool has_8bit_luma_plane(AVPixelFormat format) {
    const AVPixFmtDescriptor* descriptor = av_pix_fmt_desc_get(format);
    // RGB, paletted and hardware formats have no plain luma plane. The first component must also
    // be one byte per pixel at offset 0 of plane 0, so each row's bytes can be read directly as
    // luma.
    return descriptor && !(descriptor->flags & (AV_PIX_FMT_FLAG_RGB | AV_PIX_FMT_FLAG_PAL | AV_PIX_FMT_FLAG_HWACCEL)) &&
           descriptor->nb_components >= 1 && descriptor->comp[0].plane == 0 && descriptor->comp[0].depth == 8 &&
           descriptor->comp[0].step == 1 && descriptor->comp[0].offset == 0;
}

std::optional<BlackBars> measure_frame(const AVFrame& frame) {
    const auto format = static_cast<AVPixelFormat>(frame.format);
    if (has_8bit_luma_plane(format))
        return measure_black_bars({frame.data[0], frame.linesize[0], frame.width, frame.height});
    // The output size is the same as the input, so only the format changes and the measured bars
    // stay in coded pixels.
    SwsContextPtr scaler(sws_getContext(frame.width, frame.height, format, frame.width, frame.height, AV_PIX_FMT_GRAY8,
                                        SWS_POINT, nullptr, nullptr, nullptr));
    // If the scaler cannot take this format, the picture is not measured, and look then skips it.
    if (!scaler) return std::nullopt;
    std::vector<std::uint8_t> luma(static_cast<size_t>(frame.width) * static_cast<size_t>(frame.height));
    std::uint8_t* planes[4] = {luma.data(), nullptr, nullptr, nullptr};
    // The gray buffer is packed, so its stride is the width, which matches its size of width x
    // height bytes.
    const int strides[4] = {frame.width, 0, 0, 0};
    sws_scale(scaler.get(), frame.data, frame.linesize, 0, frame.height, planes, strides);
    return measure_black_bars({luma.data(), frame.width, frame.width, frame.height});
}

}  // namespace

void BlackBarTally::look(const AVFrame& picture) {
    // A stream that changes its size midway is judged on the pictures of its first size.
    if (width_ == 0) width_ = picture.width, height_ = picture.height;
    if (picture.width != width_ || picture.height != height_) return;
    // Wholly black or unmeasurable pictures add nothing, so only pictures with content reach
    // agreed_black_bars.
    if (const std::optional<BlackBars> seen = measure_frame(picture)) measured_.push_back(*seen);
}

BlackBars BlackBarTally::bars(const PictureShape& shape) const {
    // Bars are agreed in coded pixels against the first size seen, then turned upright by
    // shape.rotation.
    return upright_black_bars(agreed_black_bars(measured_, width_, height_), shape.rotation);
}

bool find_black_bars(const std::string& path, BlackBars& bars, std::string* error) {
    // A range of 0 to -1 covers the whole file.
    return find_black_bars_in_part(path, 0, -1, bars, error);
}

bool find_black_bars_in_part(const std::string& path, std::int64_t start_us, std::int64_t end_us, BlackBars& bars,
                             std::string* error) {
    BlackBarTally tally;
    PictureShape shape;
    if (!look_at_spread_pictures(
            path, kBlackBarSamples, [&tally](const AVFrame& picture, PictureSampler&) { tally.look(picture); }, shape,
            error, {start_us, end_us}))
        return false;
    // `bars` is written only after the pictures were looked at; on failure it keeps its old value.
    bars = tally.bars(shape);
    return true;
}
