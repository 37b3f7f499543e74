/*
 * Converts each decoded picture into the encoder's size, pixel format and colour along one of
 * three paths. HDR or wide-gamut pictures are scaled into an intermediate frame that the tone
 * mapper converts. Pictures that need a matrix change are scaled into kWideFormat and then
 * converted with convert_matrix. All others take a single libswscale pass. The scaler with its
 * shape and colour, the intermediate frame and the tone mapper are kept in the TargetStream and
 * rebuilt when a picture no longer fits them, so a steady stream reuses them from picture to
 * picture.
 */
#include "picture/colour_scaler.h"

#include <thread>

extern "C" {
#include <libavutil/pixdesc.h>
}

#include "picture/colour_conversion.h"
#include "picture/matrix_conversion.h"
#include "picture/tone_mapping.h"

namespace {

// The shape covers both ends, the picture's size and format and the output's, plus the flags.
ScalerShape shape_for(const AVFrame* picture, AVPixelFormat format, int width, int height, int flags) {
    return {picture->width, picture->height, picture->format, width, height, format, flags};
}

// A picture whose size, format or colour differs from what the scaler was made for (a stream that
// changes midway, or one that needs no scaler at setup but does now) gets a scaler that fits it,
// so it never reads past the picture.
bool fit_scaler(TargetStream& t, const AVFrame* picture, AVPixelFormat format, int width, int height,
                const PictureColour& from, const PictureColour& to, int extra_flags = 0) {
    // An existing scaler's flags are reused, so engine.sws_flags is read only while the target has
    // no scaler; extra_flags are added on top.
    const int flags = (t.scaler ? t.scaler_shape.flags : engine.sws_flags) | extra_flags;
    const ScalerShape wanted_shape = shape_for(picture, format, width, height, flags);
    // A new scaler clears the recorded colour pair, so that its colour details are set below.
    if (!t.scaler || t.scaler_shape != wanted_shape) {
        t.scaler.reset(sws_getContext(picture->width, picture->height, static_cast<AVPixelFormat>(picture->format),
                                      width, height, format, flags, nullptr, nullptr, nullptr));
        t.scaler_shape = wanted_shape;
        t.scaler_colour.reset();
        // The scaler stays null, so the next picture tries again to make one.
        if (!t.scaler) return false;
    }
    const std::pair<PictureColour, PictureColour> wanted{from, to};
    // An unchanged colour pair skips sws_setColorspaceDetails.
    if (t.scaler_colour == wanted) return true;
    if (!set_scaler_colour(t.scaler.get(), from, to)) return false;
    t.scaler_colour = wanted;
    return true;
}

// Keeps the intermediate frame while format and size match. Otherwise it allocates a new one with
// buffers aligned as the library chooses.
bool ensure_tone_input(TargetStream& t, AVPixelFormat format, int width, int height) {
    AVFrame* frame = t.tone_input.get();
    if (frame && frame->format == format && frame->width == width && frame->height == height) return true;
    t.tone_input.reset(av_frame_alloc());
    frame = t.tone_input.get();
    if (!frame) return false;
    frame->format = format;
    frame->width = width;
    frame->height = height;
    return av_frame_get_buffer(frame, 0) >= 0;
}

// hardware_concurrency may report 0; at least one thread is used.
int tone_mapping_threads() {
    const unsigned cores = std::thread::hardware_concurrency();
    return cores > 0 ? static_cast<int>(cores) : 1;
}

bool tone_map_picture(TargetStream& t, const AVFrame* picture, int width, int height, uint8_t* const data[4],
                      const int linesize[4], const PictureColour& from, const PictureColour& to) {
    // The scaler only scales and widens the samples; the tone mapper does all the colour work.
    const AVPixelFormat format = ToneMapper::input_format(t.enc->pix_fmt);
    // The scaler maps from into from, so it changes no colour.
    if (!ensure_tone_input(t, format, width, height) || !fit_scaler(t, picture, format, width, height, from, from))
        return false;
    AVFrame* input = t.tone_input.get();
    sws_scale(t.scaler.get(), picture->data, picture->linesize, 0, picture->height, input->data, input->linesize);
    const double peak = source_peak_nits(picture);
    // made_for is asked only about the source colour and peak. A change in either builds a new
    // mapper.
    if (!t.tone_mapper || !t.tone_mapper->made_for(from, peak))
        t.tone_mapper = std::make_unique<ToneMapper>(from, to, peak);
    // The mapper writes straight into the caller's planes in the encoder's pixel format.
    t.tone_mapper->convert(input, data, linesize, t.enc->pix_fmt, tone_mapping_threads());
    return true;
}

// One scale in the source's own matrix into 16-bit samples, then the matrix change at the target
// size (see matrix_conversion.h for what the scaler alone would lose).
bool scale_then_convert(TargetStream& t, const AVFrame* picture, int width, int height, uint8_t* const data[4],
                        const int linesize[4], const PictureColour& from, const PictureColour& to) {
    if (!ensure_tone_input(t, kWideFormat, width, height) ||
        !fit_scaler(t, picture, kWideFormat, width, height, from, from, SWS_ACCURATE_RND | SWS_FULL_CHR_H_INT))
        return false;
    AVFrame* wide = t.tone_input.get();
    sws_scale(t.scaler.get(), picture->data, picture->linesize, 0, picture->height, wide->data, wide->linesize);
    convert_matrix(wide, from, to, t.enc->pix_fmt, data, linesize);
    return true;
}

// Planar or packed YUV only: RGB, hardware and palette formats are excluded, and so are gray
// formats with fewer than three components.
bool is_yuv(int format) {
    const AVPixFmtDescriptor* desc = av_pix_fmt_desc_get(static_cast<AVPixelFormat>(format));
    return desc && !(desc->flags & (AV_PIX_FMT_FLAG_RGB | AV_PIX_FMT_FLAG_HWACCEL | AV_PIX_FMT_FLAG_PAL)) &&
           desc->nb_components >= 3;
}

}  // namespace

// The three paths are tried in order: tone mapping, then a separate matrix conversion, then a
// plain scale that also changes the colour.
bool scale_picture(TargetStream& t, const AVFrame* picture, int width, int height, uint8_t* const data[4],
                   const int linesize[4]) {
    const PictureColour from = source_colour(picture);
    const PictureColour to = target_colour(t.enc);
    // When the tone mapper has no input format for the encoder's pixel format, the picture goes on
    // to the other paths.
    if (needs_tone_mapping(from, to) && ToneMapper::input_format(t.enc->pix_fmt) != AV_PIX_FMT_NONE)
        return tone_map_picture(t, picture, width, height, data, linesize, from, to);
    // The matrix path needs a YUV source and an encoder format that convert_matrix can write.
    if (needs_matrix_conversion(from, to) && is_yuv(picture->format) && matrix_conversion_handles(t.enc->pix_fmt))
        return scale_then_convert(t, picture, width, height, data, linesize, from, to);
    if (!fit_scaler(t, picture, t.enc->pix_fmt, width, height, from, to)) return false;
    sws_scale(t.scaler.get(), picture->data, picture->linesize, 0, picture->height, data, linesize);
    return true;
}

bool colour_needs_scaler(const TargetStream& t, const AVFrame* picture) {
    const PictureColour from = source_colour(picture);
    const PictureColour to = target_colour(t.enc);
    // Also true for a picture of the target's size and format, which would otherwise bypass the
    // scaler.
    return colour_differs(from, to) || needs_tone_mapping(from, to);
}
