/*
 * Gives every field of a picture's colour from what the picture states, or else from defaults set
 * by size and codec. Fills in the unset colour fields of an encoder context in the same way.
 * source_colour and target_colour give the two sides of a conversion. colour_differs and
 * needs_tone_mapping decide whether a picture must go through the scaler or the tone mapper, and
 * set_scaler_colour loads libswscale's matrix tables and range flags for a pair.
 */
#include "picture/colour_conversion.h"

extern "C" {
#include <libavutil/pixdesc.h>
}

namespace {

// Above standard definition in either direction; 1024 x 576 is the widest SD picture.
bool is_high_definition(int width, int height) { return width > 1024 || height > 576; }

// An unknown format has no descriptor and counts as not RGB.
bool is_rgb(int format) {
    const AVPixFmtDescriptor* desc = av_pix_fmt_desc_get(static_cast<AVPixelFormat>(format));
    return desc && (desc->flags & AV_PIX_FMT_FLAG_RGB);
}

// The YUVJ pixel formats, which carry full-range samples.
bool is_jpeg_format(int format) {
    switch (format) {
    case AV_PIX_FMT_YUVJ420P:
    case AV_PIX_FMT_YUVJ422P:
    case AV_PIX_FMT_YUVJ444P:
    case AV_PIX_FMT_YUVJ440P:
    case AV_PIX_FMT_YUVJ411P:
        return true;
    default:
        return false;
    }
}

// Example: a picture with colorspace AVCOL_SPC_UNSPECIFIED gets the fallback; a picture stating
// BT.709 keeps BT.709.
template <typename T>
T known_or(T picture_says, T unknown, T fallback) {
    return picture_says != unknown ? picture_says : fallback;
}

// Both defaults are limited range; they differ in matrix, transfer and primaries.
PictureColour standard_colour(bool high_definition) {
    if (high_definition) return {AVCOL_SPC_BT709, AVCOL_RANGE_MPEG, AVCOL_TRC_BT709, AVCOL_PRI_BT709};
    return {AVCOL_SPC_SMPTE170M, AVCOL_RANGE_MPEG, AVCOL_TRC_SMPTE170M, AVCOL_PRI_SMPTE170M};
}

// BT470BG and SMPTE170M use the same luma coefficients, so colour_differs treats them as one
// matrix.
bool is_bt601(AVColorSpace matrix) {
    return matrix == AVCOL_SPC_BT470BG || matrix == AVCOL_SPC_SMPTE170M;
}

// The scaler's name for a matrix; 601 for those it does not know.
int scaler_matrix(AVColorSpace matrix) {
    switch (matrix) {
    case AVCOL_SPC_BT709: return SWS_CS_ITU709;
    case AVCOL_SPC_FCC: return SWS_CS_FCC;
    case AVCOL_SPC_SMPTE240M: return SWS_CS_SMPTE240M;
    case AVCOL_SPC_BT2020_NCL:
    case AVCOL_SPC_BT2020_CL: return SWS_CS_BT2020;
    default: return SWS_CS_ITU601;
    }
}

// Codecs whose decoders on phones assume BT.601 whatever the stream says.
bool assumes_bt601(AVCodecID codec) {
    switch (codec) {
    case AV_CODEC_ID_MPEG4:
    case AV_CODEC_ID_H263:
    case AV_CODEC_ID_H263P:
    case AV_CODEC_ID_H263I:
    case AV_CODEC_ID_FLV1:
        return true;
    default:
        return false;
    }
}

// describe_target_colour checks these codecs first, so they get BT.709 at any picture size.
bool assumes_bt709(AVCodecID codec) {
    return codec == AV_CODEC_ID_H264 || codec == AV_CODEC_ID_HEVC || codec == AV_CODEC_ID_VP9 ||
           codec == AV_CODEC_ID_AV1;
}

}  // namespace

PictureColour source_colour(const AVFrame* picture) {
    // Example: a 1280 x 720 picture that states nothing gets a BT.709 matrix, transfer and
    // primaries with limited range. A 720 x 576 picture gets SMPTE170M instead.
    const PictureColour standard = standard_colour(is_high_definition(picture->width, picture->height));
    const bool rgb = is_rgb(picture->format);
    PictureColour colour;
    colour.matrix = known_or(picture->colorspace, AVCOL_SPC_UNSPECIFIED, rgb ? AVCOL_SPC_RGB : standard.matrix);
    // A reserved value states nothing usable, so the size default replaces it.
    if (colour.matrix == AVCOL_SPC_RESERVED) colour.matrix = standard.matrix;
    colour.range = known_or(picture->color_range, AVCOL_RANGE_UNSPECIFIED, rgb ? AVCOL_RANGE_JPEG : AVCOL_RANGE_MPEG);
    // The JPEG formats are full range by definition, whatever a container claims.
    if (is_jpeg_format(picture->format) || rgb) colour.range = AVCOL_RANGE_JPEG;
    colour.transfer = known_or(picture->color_trc, AVCOL_TRC_UNSPECIFIED, standard.transfer);
    // Missing primaries follow the matrix. An SD picture that states a BT.2020 matrix but no
    // primaries gets BT.2020 primaries, not the SD default. RGB and other matrices fall back to
    // the size default.
    const AVColorPrimaries primaries_of_matrix =
        colour.matrix == AVCOL_SPC_BT2020_NCL || colour.matrix == AVCOL_SPC_BT2020_CL ? AVCOL_PRI_BT2020
        : colour.matrix == AVCOL_SPC_BT709                                            ? AVCOL_PRI_BT709
                                                                                      : standard.primaries;
    colour.primaries =
        known_or(picture->color_primaries, AVCOL_PRI_UNSPECIFIED, primaries_of_matrix);
    return colour;
}

void describe_target_colour(AVCodecContext* enc) {
    // Example: MPEG-4 at 1920 x 1080 gets BT.601, because assumes_bt601 rules out the size test.
    // H.264 at 640 x 480 gets BT.709.
    const bool bt709 = assumes_bt709(enc->codec_id) ||
                       (!assumes_bt601(enc->codec_id) && is_high_definition(enc->width, enc->height));
    const PictureColour standard = standard_colour(bt709);
    const bool rgb = is_rgb(enc->pix_fmt);
    // Each field is filled only while it is unspecified, so values set explicitly on the context
    // survive.
    if (enc->colorspace == AVCOL_SPC_UNSPECIFIED) enc->colorspace = rgb ? AVCOL_SPC_RGB : standard.matrix;
    if (enc->color_range == AVCOL_RANGE_UNSPECIFIED)
        enc->color_range = rgb || is_jpeg_format(enc->pix_fmt) ? AVCOL_RANGE_JPEG : AVCOL_RANGE_MPEG;
    if (enc->color_trc == AVCOL_TRC_UNSPECIFIED) enc->color_trc = standard.transfer;
    if (enc->color_primaries == AVCOL_PRI_UNSPECIFIED) enc->color_primaries = standard.primaries;
}

PictureColour target_colour(const AVCodecContext* enc) {
    return {enc->colorspace, enc->color_range, enc->color_trc, enc->color_primaries};
}

bool is_high_dynamic_range(AVColorTransferCharacteristic transfer) {
    return transfer == AVCOL_TRC_SMPTE2084 || transfer == AVCOL_TRC_ARIB_STD_B67;
}

// An HDR target takes HDR or wide-gamut pictures as they are. Example: PQ into SDR BT.709 needs
// mapping; SDR BT.2020 into SDR BT.2020 does not.
bool needs_tone_mapping(const PictureColour& from, const PictureColour& to) {
    if (is_high_dynamic_range(to.transfer)) return false;
    const bool wide_source = from.primaries == AVCOL_PRI_BT2020;
    return is_high_dynamic_range(from.transfer) || (wide_source && to.primaries != AVCOL_PRI_BT2020);
}

// Brightness 0 and contrast and saturation of 1 << 16 (1.0 in libswscale's 16.16 fixed point)
// leave the picture's levels unchanged. Only the matrix tables and range flags do the conversion.
bool set_scaler_colour(SwsContext* scaler, const PictureColour& from, const PictureColour& to) {
    const int* from_table = sws_getCoefficients(scaler_matrix(from.matrix));
    const int* to_table = sws_getCoefficients(scaler_matrix(to.matrix));
    const int from_full = from.range == AVCOL_RANGE_JPEG;
    const int to_full = to.range == AVCOL_RANGE_JPEG;
    return sws_setColorspaceDetails(scaler, from_table, from_full, to_table, to_full, 0, 1 << 16, 1 << 16) >= 0;
}

bool colour_differs(const PictureColour& from, const PictureColour& to) {
    // A range change always needs the scaler, whatever the matrices.
    if (from.range != to.range) return true;
    // With RGB on either side only the range counts, and that was checked above.
    if (from.matrix == AVCOL_SPC_RGB || to.matrix == AVCOL_SPC_RGB) return false;
    if (is_bt601(from.matrix) && is_bt601(to.matrix)) return false;
    // Matrices are compared by the scaler table they use. BT.2020 NCL and CL count as equal, and
    // every matrix the scaler does not know counts as BT.601.
    return scaler_matrix(from.matrix) != scaler_matrix(to.matrix);
}
