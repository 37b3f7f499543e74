/*
 * Maps HDR and wide-gamut pictures to SDR through tables built once per ToneMapper. The
 * constructor fills a linearizing table indexed by the top 12 bits of the source signal, an
 * optional HLG gain table, and an SDR signal table indexed by the square root of light. map_pixel
 * runs one pixel through the gain, the BT.2020 to BT.709 matrix, the pull towards grey, the
 * shoulder and the signal table. convert splits the picture into chroma block rows across threads,
 * and each convert_rows call writes luma per pixel and chroma per block. display_light, tone_curve
 * and source_peak_nits give the same quantities in doubles.
 */
#include "tone_mapping.h"

#include <algorithm>
#include <cmath>
#include <thread>

extern "C" {
#include <libavutil/mastering_display_metadata.h>
#include <libavutil/pixdesc.h>
}

namespace {

// Light relative to reference white below which the tone curve leaves values unchanged.
constexpr double knee = 0.75;
// The HLG display peak, also the peak used when a picture carries no metadata.
constexpr double hlg_display_nits = 1000.0;
constexpr double sdr_gamma = 2.4;
// 4096 entries, the 2^12 values of r16 >> 4 in map_pixel.
constexpr int table_size = 4096;

double pq_to_nits(double signal) {
    constexpr double m1 = 2610.0 / 16384.0, m2 = 2523.0 / 4096.0 * 128.0;
    constexpr double c1 = 3424.0 / 4096.0, c2 = 2413.0 / 4096.0 * 32.0, c3 = 2392.0 / 4096.0 * 32.0;
    const double n = std::pow(std::clamp(signal, 0.0, 1.0), 1.0 / m2);
    // The PQ curve in cd/m^2: signal 0 gives 0, and signal 1 gives (1 - c1) / (c2 - c3) = 1, hence
    // 10000.
    return 10000.0 * std::pow(std::max(n - c1, 0.0) / (c2 - c3 * n), 1.0 / m1);
}

// Scene light (0..1) of an HLG signal.
double hlg_to_scene(double signal) {
    constexpr double a = 0.17883277, b = 1.0 - 4.0 * a;
    const double c = 0.5 - a * std::log(4.0 * a);
    signal = std::clamp(signal, 0.0, 1.0);
    // Both branches give 1/12 at signal 0.5, because exp(ln 4a) + b = 4a + 1 - 4a = 1.
    if (signal <= 0.5) return signal * signal / 3.0;
    return (std::exp((signal - c) / a) + b) / 12.0;
}

// The OOTF's gain for scene luminance `ys`, as display light relative to reference white.
double hlg_gain(double ys) { return hlg_display_nits / reference_white_nits * std::pow(ys, 0.2); }

// A table of f over 0..1 indexed by the square root of the argument, which keeps the steps small
// near black where light changes fastest.
std::vector<float> root_indexed_table(double (*f)(double)) {
    std::vector<float> table(table_size);
    for (int i = 0; i < table_size; ++i) {
        const double t = static_cast<double>(i) / (table_size - 1);
        // Entry i holds f at (i/4095)^2, so root_lookup can read it back by square root.
        table[i] = static_cast<float>(f(t * t));
    }
    return table;
}

inline float root_lookup(const std::vector<float>& table, float x) {
    // Nearest entry with no interpolation: x = 0.25 gives t = 0.5 and entry 2048. Values outside
    // 0..1 read the end entries.
    const float t = std::sqrt(std::clamp(x, 0.0f, 1.0f));
    return table[static_cast<int>(t * (table_size - 1) + 0.5f)];
}

// The inverse of the gamma 2.4 EOTF.
double sdr_signal(double light) { return std::pow(light, 1.0 / sdr_gamma); }

// BT.709 and BT.2020 have their own weights; every other matrix gets the BT.601 weights.
void matrix_weights(AVColorSpace matrix, float& kr, float& kb) {
    if (matrix == AVCOL_SPC_BT709) {
        kr = 0.2126f, kb = 0.0722f;
    } else if (matrix == AVCOL_SPC_BT2020_NCL || matrix == AVCOL_SPC_BT2020_CL) {
        kr = 0.2627f, kb = 0.0593f;
    } else {
        kr = 0.299f, kb = 0.114f;
    }
}

// Rounds half up and clamps before the cast, so values out of range saturate instead of wrapping.
inline uint8_t to_byte(float value) { return static_cast<uint8_t>(std::clamp(value + 0.5f, 0.0f, 255.0f)); }

}  // namespace

// PQ signal 1 gives 10000/203 ≈ 49.3; HLG signal 1 gives scene light 1 times 1000/203 ≈ 4.93.
// Other transfers give light relative to SDR peak, where signal 1 gives 1.
double display_light(double signal, AVColorTransferCharacteristic transfer) {
    if (transfer == AVCOL_TRC_SMPTE2084) return pq_to_nits(signal) / reference_white_nits;
    if (transfer == AVCOL_TRC_ARIB_STD_B67) {
        const double scene = hlg_to_scene(signal);
        return scene * hlg_gain(scene);
    }
    return std::pow(std::clamp(signal, 0.0, 1.0), sdr_gamma);
}

// For a 1000 cd/m^2 source, P = 4.93 and a = 4 - 1/4.18 ≈ 3.76, so reference white (1.0) gives
// 0.75 + 0.25/1.94 ≈ 0.879. Light at or above P gives 1 because 1 + a(P - k) equals (P - k)/(1 -
// k).
double tone_curve(double relative, double peak_relative) {
    if (relative <= 0) return 0;
    if (peak_relative <= 1.0) return std::min(relative, 1.0);
    if (relative <= knee) return relative;
    const double a = 1.0 / (1.0 - knee) - 1.0 / (peak_relative - knee);
    const double over = std::min(relative, peak_relative) - knee;
    return knee + over / (1.0 + a * over);
}

// MaxCLL is used first, then the mastering display's maximum luminance, then 1000. A zero,
// negative or NaN value falls through, and the result is kept within 203..10000.
double source_peak_nits(const AVFrame* picture) {
    double peak = 0;
    if (const AVFrameSideData* side = av_frame_get_side_data(picture, AV_FRAME_DATA_CONTENT_LIGHT_LEVEL)) {
        peak = reinterpret_cast<const AVContentLightMetadata*>(side->data)->MaxCLL;
    }
    if (peak <= 0) {
        if (const AVFrameSideData* side = av_frame_get_side_data(picture, AV_FRAME_DATA_MASTERING_DISPLAY_METADATA)) {
            const auto* mastering = reinterpret_cast<const AVMasteringDisplayMetadata*>(side->data);
            if (mastering->has_luminance) peak = av_q2d(mastering->max_luminance);
        }
    }
    if (!(peak > 0)) peak = hlg_display_nits;
    return std::clamp(peak, reference_white_nits, 10000.0);
}

ToneMapper::ToneMapper(const PictureColour& from, const PictureColour& to, double peak_nits)
    : from_(from), peak_nits_(peak_nits) {
    hlg_ = from.transfer == AVCOL_TRC_ARIB_STD_B67;
    wide_gamut_ = from.primaries == AVCOL_PRI_BT2020;
    const bool hdr = is_high_dynamic_range(from.transfer);
    // PQ uses the given peak; HLG always uses 1000/203 whatever peak_nits is; SDR gets 1, which
    // selects clipping.
    peak_relative_ = static_cast<float>(hdr && !hlg_ ? peak_nits / reference_white_nits
                                        : hlg_       ? hlg_display_nits / reference_white_nits
                                                     : 1.0);
    // The same a as tone_curve; 0 when there is no shoulder, which makes map_pixel clip.
    shoulder_a_ = peak_relative_ > 1.0f ? static_cast<float>(1.0 / (1.0 - knee) - 1.0 / (peak_relative_ - knee)) : 0.0f;

    to_linear_.resize(table_size);
    for (int i = 0; i < table_size; ++i) {
        const double signal = static_cast<double>(i) / (table_size - 1);
        // For HLG the table holds scene light, and map_pixel applies the OOTF gain afterwards,
        // since that gain depends on the luminance of all three components.
        to_linear_[i] = static_cast<float>(hlg_ ? hlg_to_scene(signal) : display_light(signal, from.transfer));
    }
    if (hlg_) hlg_gain_ = root_indexed_table(hlg_gain);
    to_signal_ = root_indexed_table(sdr_signal);
    // BT.2020 to BT.709 in linear light; each row sums to about 1, so grey stays grey.
    gamut_ = {1.6605f, -0.5876f, -0.0728f, -0.1246f, 1.1329f, -0.0083f, -0.0182f, -0.1006f, 1.1187f};
    matrix_weights(to.matrix, out_kr_, out_kb_);
    // Full range spans 0..255 for luma and 255 for chroma; otherwise the limited-range 16 + 219
    // and 224 defaults stay.
    if (to.range == AVCOL_RANGE_JPEG) luma_scale_ = 255.0f, luma_offset_ = 0.0f, chroma_scale_ = 255.0f;
}

// Accepts only three 8-bit planes of one byte per sample that are not RGB, palette or hardware
// formats, matching how convert_rows writes bytes.
bool ToneMapper::supports(AVPixelFormat target) {
    const AVPixFmtDescriptor* desc = av_pix_fmt_desc_get(target);
    if (!desc || desc->nb_components != 3 || !(desc->flags & AV_PIX_FMT_FLAG_PLANAR)) return false;
    if (desc->flags & (AV_PIX_FMT_FLAG_RGB | AV_PIX_FMT_FLAG_PAL | AV_PIX_FMT_FLAG_HWACCEL)) return false;
    for (int c = 0; c < 3; ++c)
        if (desc->comp[c].depth != 8 || desc->comp[c].step != 1) return false;
    return true;
}

ToneMapper::Rgb ToneMapper::map_pixel(int r16, int g16, int b16) const {
    // Dropping the low 4 bits indexes the 4096-entry table: 65535 gives 4095.
    float r = to_linear_[r16 >> 4], g = to_linear_[g16 >> 4], b = to_linear_[b16 >> 4];
    if (hlg_) {
        // The gain is looked up by the BT.2020 luminance of scene light, before the gamut matrix.
        const float gain = root_lookup(hlg_gain_, 0.2627f * r + 0.6780f * g + 0.0593f * b);
        r *= gain, g *= gain, b *= gain;
    }
    if (wide_gamut_) {
        const float r709 = gamut_[0] * r + gamut_[1] * g + gamut_[2] * b;
        const float g709 = gamut_[3] * r + gamut_[4] * g + gamut_[5] * b;
        const float b709 = gamut_[6] * r + gamut_[7] * g + gamut_[8] * b;
        r = r709, g = g709, b = b709;
    }
    const float lowest = std::min({r, g, b});
    if (lowest < 0) {
        const float y = 0.2126f * r + 0.7152f * g + 0.0722f * b;
        if (y <= 0) return {0, 0, 0};
        // The lowest component lands exactly at 0 (y + s(lowest - y) = 0) while the BT.709
        // luminance y stays; at or below zero luminance the pixel is black.
        const float s = y / (y - lowest);
        r = y + s * (r - y), g = y + s * (g - y), b = y + s * (b - y);
    }
    const float highest = std::max({r, g, b});
    // Only the largest component is mapped, and all three are scaled by the same factor, so their
    // ratios stay.
    if (highest > static_cast<float>(knee)) {
        float mapped = 1.0f;
        if (shoulder_a_ > 0) {
            const float over = std::min(highest, peak_relative_) - static_cast<float>(knee);
            mapped = static_cast<float>(knee) + over / (1.0f + shoulder_a_ * over);
        } else {
            mapped = std::min(highest, 1.0f);
        }
        const float scale = mapped / highest;
        r *= scale, g *= scale, b *= scale;
    }
    return {root_lookup(to_signal_, r), root_lookup(to_signal_, g), root_lookup(to_signal_, b)};
}

// Each block row covers block_h luma rows and one chroma row. Luma is written per pixel, and
// chroma comes from the average of the mapped R'G'B' signal over the block's pixels inside the
// picture. With 4:2:0 the blocks are 2×2, and a block at the right or bottom edge averages only
// the pixels that exist.
void ToneMapper::convert_rows(const AVFrame* rgb, uint8_t* const data[4], const int linesize[4], int log2_w,
                              int log2_h, int first_block_row, int end_block_row) const {
    const int width = rgb->width, height = rgb->height;
    const int block_w = 1 << log2_w, block_h = 1 << log2_h;
    const float kg = 1.0f - out_kr_ - out_kb_;
    const float cb_scale = chroma_scale_ / (2.0f * (1.0f - out_kb_));
    const float cr_scale = chroma_scale_ / (2.0f * (1.0f - out_kr_));
    auto sample = [](const AVFrame* f, int plane, int x, int y) {
        return reinterpret_cast<const uint16_t*>(f->data[plane] + static_cast<ptrdiff_t>(y) * f->linesize[plane])[x];
    };
    for (int block_row = first_block_row; block_row < end_block_row; ++block_row) {
        for (int block_x = 0; block_x < AV_CEIL_RSHIFT(width, log2_w); ++block_x) {
            float sum_r = 0, sum_g = 0, sum_b = 0;
            int count = 0;
            for (int dy = 0; dy < block_h; ++dy) {
                const int y = block_row * block_h + dy;
                if (y >= height) break;
                uint8_t* luma = data[0] + static_cast<ptrdiff_t>(y) * linesize[0];
                for (int dx = 0; dx < block_w; ++dx) {
                    const int x = block_x * block_w + dx;
                    if (x >= width) break;
                    // gbrp keeps green, blue and red in planes 0, 1 and 2.
                    const Rgb p = map_pixel(sample(rgb, 2, x, y), sample(rgb, 0, x, y), sample(rgb, 1, x, y));
                    // Y' from the target matrix's weights, scaled and offset to the target range.
                    luma[x] = to_byte(luma_offset_ + luma_scale_ * (out_kr_ * p.r + kg * p.g + out_kb_ * p.b));
                    sum_r += p.r, sum_g += p.g, sum_b += p.b;
                    ++count;
                }
            }
            const float r = sum_r / count, g = sum_g / count, b = sum_b / count;
            const float y = out_kr_ * r + kg * g + out_kb_ * b;
            // Cb = (B' - Y') / (2(1 - kb)) and Cr likewise, centred on 128.
            data[1][static_cast<ptrdiff_t>(block_row) * linesize[1] + block_x] = to_byte(128.0f + cb_scale * (b - y));
            data[2][static_cast<ptrdiff_t>(block_row) * linesize[2] + block_x] = to_byte(128.0f + cr_scale * (r - y));
        }
    }
}

void ToneMapper::convert(const AVFrame* rgb, uint8_t* const data[4], const int linesize[4], AVPixelFormat format,
                         int threads) const {
    const AVPixFmtDescriptor* desc = av_pix_fmt_desc_get(format);
    const int log2_w = desc->log2_chroma_w, log2_h = desc->log2_chroma_h;
    const int block_rows = AV_CEIL_RSHIFT(rgb->height, log2_h);
    // Threads pay off only with enough rows each.
    const int workers = std::clamp(std::min(threads, block_rows / 32), 1, 16);
    std::vector<std::jthread> pool;
    pool.reserve(workers - 1);
    for (int w = 1; w < workers; ++w)
        pool.emplace_back([=, this] {
            convert_rows(rgb, data, linesize, log2_w, log2_h, block_rows * w / workers, block_rows * (w + 1) / workers);
        });
    // The calling thread takes the first slice; the jthreads join when `pool` is destroyed, so
    // convert returns only after every row is written.
    convert_rows(rgb, data, linesize, log2_w, log2_h, 0, block_rows / workers);
}
