/*
 * Converts a 16-bit 4:4:4 YUV picture from one luma matrix and range into an 8-bit planar YUV
 * picture of another matrix and range. The source's inverse matrix and the target's forward matrix
 * are multiplied into one 3x3 value map. code_map then folds the code offsets and scales of both
 * sides around that map, giving one affine map on codes, so each output sample takes one
 * multiply-add and one rounding. convert_matrix writes luma per pixel, then each chroma sample
 * from the mean of the input samples its cell covers. matrix_conversion_handles admits only the
 * output formats whose layout convert_matrix's indexing assumes.
 */
#include "picture/matrix_conversion.h"

#include <algorithm>
#include <array>
#include <cmath>

extern "C" {
#include <libavutil/pixdesc.h>
}

namespace {

using Matrix = std::array<std::array<double, 3>, 3>;

// Red and blue weights of a luma matrix; BT.601 for those not named.
std::pair<double, double> luma_weights(AVColorSpace matrix) {
    // The pairs are compared in needs_matrix_conversion, so matrices with equal weights count as
    // the same: BT.2020 NCL and CL, or all those that fall to the BT.601 default.
    switch (matrix) {
    case AVCOL_SPC_BT709: return {0.2126, 0.0722};
    case AVCOL_SPC_BT2020_NCL:
    case AVCOL_SPC_BT2020_CL: return {0.2627, 0.0593};
    case AVCOL_SPC_SMPTE240M: return {0.212, 0.087};
    case AVCOL_SPC_FCC: return {0.30, 0.11};
    default: return {0.299, 0.114};
    }
}

// R'G'B' to E'Y, E'Pb, E'Pr.
Matrix rgb_to_ypbpr(AVColorSpace matrix) {
    // Rows are luma, Pb and Pr, with Pb = (B' - Y) / (2 (1 - kb)) expanded; for BT.709 (kr 0.2126,
    // kb 0.0722, kg 0.7152) the Pb row is about (-0.1146, -0.3854, 0.5).
    const auto [kr, kb] = luma_weights(matrix);
    const double kg = 1 - kr - kb;
    return {{{kr, kg, kb},
             {-kr / (2 * (1 - kb)), -kg / (2 * (1 - kb)), 0.5},
             {0.5, -kg / (2 * (1 - kr)), -kb / (2 * (1 - kr))}}};
}

// The inverse of rgb_to_ypbpr for the same weights: R' = Y + 2 (1 - kr) Pr, B' = Y + 2 (1 - kb)
// Pb, and G' solved from the luma equation; rows are R', G', B' and columns are Y, Pb, Pr.
Matrix ypbpr_to_rgb(AVColorSpace matrix) {
    const auto [kr, kb] = luma_weights(matrix);
    const double kg = 1 - kr - kb;
    return {{{1, 0, 2 * (1 - kr)},
             {1, -2 * (1 - kb) * kb / kg, -2 * (1 - kr) * kr / kg},
             {1, 2 * (1 - kb), 0}}};
}

// The ordinary product a times b, so product(rgb_to_ypbpr(to), ypbpr_to_rgb(from)) applies the
// source's inverse first.
Matrix product(const Matrix& a, const Matrix& b) {
    Matrix m{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k < 3; ++k) m[i][j] += a[i][k] * b[k][j];
    return m;
}

// Code values of one sample depth and range: code = offset + scale * value, luma values in
// [0, 1], chroma in [-0.5, 0.5].
struct Coding {
    double luma_offset, luma_scale, chroma_offset, chroma_scale;
};

// unit is one 8-bit code at `bits` depth. At 16 bits it is 256, so limited range puts black at
// 4096, white at 4096 + 219 * 256 = 60160 and zero chroma at 32768; full range spans 0 to 2^bits -
// 1, with zero chroma at 128 * unit.
Coding coding(bool full, int bits) {
    const double unit = std::ldexp(1.0, bits - 8);
    if (full) {
        const double top = std::ldexp(1.0, bits) - 1;
        return {0, top, 128 * unit, top};
    }
    return {16 * unit, 219 * unit, 128 * unit, 224 * unit};
}

// Output codes as an affine map of input codes: out[i] = sum_j gain[i][j] * in[j] + bias[i].
struct AffineMap {
    Matrix gain;
    std::array<double, 3> bias;
};

// Input codes become values as (code - offset) / scale and output codes come back as offset +
// scale * value. Each gain is therefore the value gain rescaled from input to output units, and
// each bias is the output offset less every input offset carried through its gain. The input is
// always read as 16-bit and the output written as 8-bit.
AffineMap code_map(const PictureColour& from, const PictureColour& to) {
    const Coding in = coding(from.range == AVCOL_RANGE_JPEG, 16);
    const Coding out = coding(to.range == AVCOL_RANGE_JPEG, 8);
    const Matrix values = product(rgb_to_ypbpr(to.matrix), ypbpr_to_rgb(from.matrix));
    const double in_scale[3] = {in.luma_scale, in.chroma_scale, in.chroma_scale};
    const double in_offset[3] = {in.luma_offset, in.chroma_offset, in.chroma_offset};
    const double out_scale[3] = {out.luma_scale, out.chroma_scale, out.chroma_scale};
    const double out_offset[3] = {out.luma_offset, out.chroma_offset, out.chroma_offset};
    AffineMap map{};
    for (int i = 0; i < 3; ++i) {
        map.bias[i] = out_offset[i];
        for (int j = 0; j < 3; ++j) {
            map.gain[i][j] = out_scale[i] * values[i][j] / in_scale[j];
            map.bias[i] -= map.gain[i][j] * in_offset[j];
        }
    }
    return map;
}

// Rounds to nearest and clips to 0..255; this is the conversion's only rounding and only clipping.
uint8_t to_code(double value) { return static_cast<uint8_t>(std::clamp(std::lround(value), 0L, 255L)); }

// linesize is in bytes, so the row offset is added to the byte pointer before the cast to 16-bit
// samples.
const uint16_t* row_of(const AVFrame* frame, int plane, int y) {
    return reinterpret_cast<const uint16_t*>(frame->data[plane] + static_cast<ptrdiff_t>(y) * frame->linesize[plane]);
}

}  // namespace

// An unknown format (no descriptor) gives false. Only the luma depth is checked; convert_matrix
// writes one byte per sample and uses the chroma shifts as 0 or 1.
bool matrix_conversion_handles(AVPixelFormat format) {
    const AVPixFmtDescriptor* desc = av_pix_fmt_desc_get(format);
    return desc && (desc->flags & AV_PIX_FMT_FLAG_PLANAR) && !(desc->flags & AV_PIX_FMT_FLAG_RGB) &&
           !(desc->flags & AV_PIX_FMT_FLAG_ALPHA) && desc->nb_components == 3 && desc->comp[0].depth == 8 &&
           desc->log2_chroma_w <= 1 && desc->log2_chroma_h <= 1;
}

// RGB on either side is left to the scaler. Pictures that differ in range alone give false, since
// only the weights are compared.
bool needs_matrix_conversion(const PictureColour& from, const PictureColour& to) {
    if (from.matrix == AVCOL_SPC_RGB || to.matrix == AVCOL_SPC_RGB) return false;
    return luma_weights(from.matrix) != luma_weights(to.matrix);
}

// Expects `wide` in kWideFormat with the output's width and height, and `format` accepted by
// matrix_conversion_handles; the descriptor is used here without a null check.
void convert_matrix(const AVFrame* wide, const PictureColour& from, const PictureColour& to, AVPixelFormat format,
                    uint8_t* const data[4], const int linesize[4]) {
    const AffineMap map = code_map(from, to);
    const AVPixFmtDescriptor* desc = av_pix_fmt_desc_get(format);
    const int sx = desc->log2_chroma_w, sy = desc->log2_chroma_h;
    const int width = wide->width, height = wide->height;
    for (int y = 0; y < height; ++y) {
        const uint16_t* in[3] = {row_of(wide, 0, y), row_of(wide, 1, y), row_of(wide, 2, y)};
        uint8_t* luma = data[0] + static_cast<ptrdiff_t>(y) * linesize[0];
        for (int x = 0; x < width; ++x)
            luma[x] = to_code(map.gain[0][0] * in[0][x] + map.gain[0][1] * in[1][x] + map.gain[0][2] * in[2][x] + map.bias[0]);
    }
    // Each chroma sample from the mean of the samples it covers: the map is affine, so mapping
    // the mean equals the mean of the mapped samples.
    const int chroma_width = (width + (1 << sx) - 1) >> sx, chroma_height = (height + (1 << sy) - 1) >> sy;
    // Chroma plane sizes round up, so a width of 177 at 4:2:0 gives 89 chroma columns, the last of
    // which covers only column 176.
    for (int cy = 0; cy < chroma_height; ++cy) {
        uint8_t* out[2] = {data[1] + static_cast<ptrdiff_t>(cy) * linesize[1], data[2] + static_cast<ptrdiff_t>(cy) * linesize[2]};
        // The cell's last row and column are clamped to the picture, so edge cells average fewer
        // samples and count keeps the divisor right: at an odd height the last 4:2:0 row of cells
        // averages 2 samples, not 4.
        const int y0 = cy << sy, y1 = std::min(height - 1, y0 + (1 << sy) - 1);
        for (int cx = 0; cx < chroma_width; ++cx) {
            const int x0 = cx << sx, x1 = std::min(width - 1, x0 + (1 << sx) - 1);
            double sum[3] = {};
            int count = 0;
            for (int y = y0; y <= y1; ++y)
                for (int x = x0; x <= x1; ++x, ++count)
                    for (int plane = 0; plane < 3; ++plane) sum[plane] += row_of(wide, plane, y)[x];
            // The gains are applied to the sums, divided by count, and the bias is added once,
            // which equals mapping the mean.
            for (int c = 1; c < 3; ++c) {
                const double value =
                    (map.gain[c][0] * sum[0] + map.gain[c][1] * sum[1] + map.gain[c][2] * sum[2]) / count + map.bias[c];
                out[c - 1][cx] = to_code(value);
            }
        }
    }
}
