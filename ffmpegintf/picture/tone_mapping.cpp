#include "picture/tone_mapping.h"

#include <algorithm>
#include <cmath>
#include <thread>

#include "picture/gamut_mapping.h"

extern "C" {
#include <libavutil/mastering_display_metadata.h>
#include <libavutil/pixdesc.h>
}

namespace {

constexpr double knee = 0.75;
constexpr double hlg_display_nits = 1000.0;
constexpr double sdr_gamma = 2.4;

double pq_to_nits(double signal) {
    constexpr double m1 = 2610.0 / 16384.0, m2 = 2523.0 / 4096.0 * 128.0;
    constexpr double c1 = 3424.0 / 4096.0, c2 = 2413.0 / 4096.0 * 32.0, c3 = 2392.0 / 4096.0 * 32.0;
    const double n = std::pow(std::clamp(signal, 0.0, 1.0), 1.0 / m2);
    return 10000.0 * std::pow(std::max(n - c1, 0.0) / (c2 - c3 * n), 1.0 / m1);
}

// Scene light (0..1) of an HLG signal.
double hlg_to_scene(double signal) {
    constexpr double a = 0.17883277, b = 1.0 - 4.0 * a;
    const double c = 0.5 - a * std::log(4.0 * a);
    signal = std::clamp(signal, 0.0, 1.0);
    if (signal <= 0.5) return signal * signal / 3.0;
    return (std::exp((signal - c) / a) + b) / 12.0;
}

// The OOTF's gain for scene luminance `ys`, as display light relative to reference white.
double hlg_gain(double ys) { return hlg_display_nits / reference_white_nits * std::pow(ys, 0.2); }

// Rounding leaves the gamut mapping a hair below zero at times.
double sdr_signal(double light) { return std::pow(std::clamp(light, 0.0, 1.0), 1.0 / sdr_gamma); }

void matrix_weights(AVColorSpace matrix, float& kr, float& kb) {
    if (matrix == AVCOL_SPC_BT709) {
        kr = 0.2126f, kb = 0.0722f;
    } else if (matrix == AVCOL_SPC_BT2020_NCL || matrix == AVCOL_SPC_BT2020_CL) {
        kr = 0.2627f, kb = 0.0593f;
    } else {
        kr = 0.299f, kb = 0.114f;
    }
}

}  // namespace

double display_light(double signal, AVColorTransferCharacteristic transfer) {
    if (transfer == AVCOL_TRC_SMPTE2084) return pq_to_nits(signal) / reference_white_nits;
    if (transfer == AVCOL_TRC_ARIB_STD_B67) {
        const double scene = hlg_to_scene(signal);
        return scene * hlg_gain(scene);
    }
    return std::pow(std::clamp(signal, 0.0, 1.0), sdr_gamma);
}

double tone_curve(double relative, double peak_relative) {
    if (relative <= 0) return 0;
    if (peak_relative <= 1.0) return std::min(relative, 1.0);
    if (relative <= knee) return relative;
    const double a = 1.0 / (1.0 - knee) - 1.0 / (peak_relative - knee);
    const double over = std::min(relative, peak_relative) - knee;
    return knee + over / (1.0 + a * over);
}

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

namespace {

// The exact mapping of one source R'G'B' (0..1), from which the table is sampled.
class PixelMapping {
public:
    PixelMapping(const PictureColour& from, double peak_nits) {
        hlg_ = from.transfer == AVCOL_TRC_ARIB_STD_B67;
        wide_gamut_ = from.primaries == AVCOL_PRI_BT2020;
        transfer_ = from.transfer;
        peak_ = from.transfer == AVCOL_TRC_SMPTE2084 ? peak_nits / reference_white_nits
                : hlg_                               ? hlg_display_nits / reference_white_nits
                                                     : 1.0;
    }

    ToneMapper::Rgb operator()(double rs, double gs, double bs) const {
        double r = 0, g = 0, b = 0;
        if (hlg_) {
            r = hlg_to_scene(rs), g = hlg_to_scene(gs), b = hlg_to_scene(bs);
            const double gain = hlg_gain(0.2627 * r + 0.6780 * g + 0.0593 * b);
            r *= gain, g *= gain, b *= gain;
        } else {
            r = display_light(rs, transfer_), g = display_light(gs, transfer_), b = display_light(bs, transfer_);
        }
        if (wide_gamut_) {
            const LinearRgb fitted = bt2020_into_bt709({r, g, b});
            r = fitted.r, g = fitted.g, b = fitted.b;
        }
        const double lowest = std::min({r, g, b});
        if (lowest < 0) {
            const double y = 0.2126 * r + 0.7152 * g + 0.0722 * b;
            if (y <= 0) return {0, 0, 0, 0};
            const double s = y / (y - lowest);
            r = y + s * (r - y), g = y + s * (g - y), b = y + s * (b - y);
        }
        const double highest = std::max({r, g, b});
        if (highest > 0) {
            const double scale = tone_curve(highest, peak_) / highest;
            r *= scale, g *= scale, b *= scale;
        }
        return {static_cast<float>(sdr_signal(r)), static_cast<float>(sdr_signal(g)), static_cast<float>(sdr_signal(b)), 0};
    }

private:
    bool hlg_ = false, wide_gamut_ = false;
    AVColorTransferCharacteristic transfer_ = AVCOL_TRC_UNSPECIFIED;
    double peak_ = 1.0;
};

}  // namespace

ToneMapper::ToneMapper(const PictureColour& from, const PictureColour& to, double peak_nits)
    : from_(from), peak_nits_(peak_nits) {
    const PixelMapping exact(from, peak_nits);
    table_.resize(grid * grid * grid);
    const auto sample_planes = [&](int first, int end) {
        for (int r = first; r < end; ++r)
            for (int g = 0; g < grid; ++g)
                for (int b = 0; b < grid; ++b)
                    table_[(r * grid + g) * grid + b] = exact(r / (grid - 1.0), g / (grid - 1.0), b / (grid - 1.0));
    };
    // The gamut mapping makes sampling cost a few tens of milliseconds: the cores share it.
    const int workers = static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 4u));
    {
        std::vector<std::jthread> pool;
        for (int w = 1; w < workers; ++w) pool.emplace_back(sample_planes, grid * w / workers, grid * (w + 1) / workers);
        sample_planes(0, grid / workers);
    }
    Mapping& m = mapping_;
    m.table = table_.data();

    const bool full_in = from.range == AVCOL_RANGE_JPEG;
    m.in_luma_offset = full_in ? 0.0f : 16.0f * 256;
    m.in_luma_scale = 1.0f / (full_in ? 65535.0f : 219.0f * 256);
    m.in_chroma_scale = 1.0f / (full_in ? 65535.0f : 224.0f * 256);
    float kr = 0, kb = 0;
    matrix_weights(from.matrix, kr, kb);
    const float kg = 1 - kr - kb;
    m.in_cr_to_r = 2 * (1 - kr);
    m.in_cb_to_b = 2 * (1 - kb);
    m.in_cb_to_g = kb * m.in_cb_to_b / kg;
    m.in_cr_to_g = kr * m.in_cr_to_r / kg;

    matrix_weights(to.matrix, m.out_kr, m.out_kb);
    const bool full_out = to.range == AVCOL_RANGE_JPEG;
    m.out_luma_offset = full_out ? 0.0f : 16.0f;
    m.out_luma_scale = full_out ? 255.0f : 219.0f;
    m.out_chroma_scale = full_out ? 255.0f : 224.0f;
}

AVPixelFormat ToneMapper::input_format(AVPixelFormat target) {
    const AVPixFmtDescriptor* desc = av_pix_fmt_desc_get(target);
    if (!desc || desc->nb_components != 3 || !(desc->flags & AV_PIX_FMT_FLAG_PLANAR)) return AV_PIX_FMT_NONE;
    if (desc->flags & (AV_PIX_FMT_FLAG_RGB | AV_PIX_FMT_FLAG_PAL | AV_PIX_FMT_FLAG_HWACCEL)) return AV_PIX_FMT_NONE;
    for (int c = 0; c < 3; ++c)
        if (desc->comp[c].depth != 8 || desc->comp[c].step != 1) return AV_PIX_FMT_NONE;
    if (desc->log2_chroma_w == 1 && desc->log2_chroma_h == 1) return AV_PIX_FMT_YUV420P16;
    if (desc->log2_chroma_w == 1 && desc->log2_chroma_h == 0) return AV_PIX_FMT_YUV422P16;
    if (desc->log2_chroma_w == 0 && desc->log2_chroma_h == 0) return AV_PIX_FMT_YUV444P16;
    return AV_PIX_FMT_NONE;
}

namespace {

using Rgb = ToneMapper::Rgb;
constexpr int grid = ToneMapper::grid;

// The table's mapping of a source R'G'B', between the four neighbours whose tetrahedron holds it.
inline Rgb look_up(const Rgb* table, float rs, float gs, float bs) {
    const float x = std::clamp(rs, 0.0f, 1.0f) * (grid - 1), y = std::clamp(gs, 0.0f, 1.0f) * (grid - 1),
                z = std::clamp(bs, 0.0f, 1.0f) * (grid - 1);
    const int i = std::min(static_cast<int>(x), grid - 2), j = std::min(static_cast<int>(y), grid - 2),
              k = std::min(static_cast<int>(z), grid - 2);
    const float fr = x - i, fg = y - j, fb = z - k;
    const Rgb* c = table + (i * grid + j) * grid + k;
    constexpr int dr = grid * grid, dg = grid, db = 1;
    // The path from the near corner to the far one, largest fraction first.
    int first = dr, second = dg;
    float f1 = fr, f2 = fg, f3 = fb;
    if (fr > fg) {
        if (fg > fb) first = dr, second = dg, f1 = fr, f2 = fg, f3 = fb;
        else if (fr > fb) first = dr, second = db, f1 = fr, f2 = fb, f3 = fg;
        else first = db, second = dr, f1 = fb, f2 = fr, f3 = fg;
    } else {
        if (fb > fg) first = db, second = dg, f1 = fb, f2 = fg, f3 = fr;
        else if (fb > fr) first = dg, second = db, f1 = fg, f2 = fb, f3 = fr;
        else first = dg, second = dr, f1 = fg, f2 = fr, f3 = fb;
    }
    const Rgb& c0 = c[0];
    const Rgb& c1 = c[first];
    const Rgb& c2 = c[first + second];
    const Rgb& c3 = c[dr + dg + db];
    const float w0 = 1 - f1, w1 = f1 - f2, w2 = f2 - f3;
    return {w0 * c0.r + w1 * c1.r + w2 * c2.r + f3 * c3.r, w0 * c0.g + w1 * c1.g + w2 * c2.g + f3 * c3.g,
            w0 * c0.b + w1 * c1.b + w2 * c2.b + f3 * c3.b, 0};
}

inline uint8_t to_byte(float value) { return static_cast<uint8_t>(std::clamp(value + 0.5f, 0.0f, 255.0f)); }

const uint16_t* row_of(const AVFrame* picture, int plane, int y) {
    return reinterpret_cast<const uint16_t*>(picture->data[plane] + static_cast<ptrdiff_t>(y) * picture->linesize[plane]);
}

// Rows of chroma blocks [first, end): every pixel's luma, and the block's chroma from the mean of
// its pixels' R'G'B'.
void convert_rows(const ToneMapper::Mapping m, const AVFrame* in, uint8_t* const data[4], const int linesize[4],
                  int log2_w, int log2_h, int first, int end) {
    const int width = in->width, height = in->height;
    const int block_w = 1 << log2_w, block_h = 1 << log2_h;
    const float kg = 1.0f - m.out_kr - m.out_kb;
    const float cb_scale = m.out_chroma_scale / (2.0f * (1.0f - m.out_kb));
    const float cr_scale = m.out_chroma_scale / (2.0f * (1.0f - m.out_kr));
    for (int block_row = first; block_row < end; ++block_row) {
        const uint16_t* cb_row = row_of(in, 1, block_row);
        const uint16_t* cr_row = row_of(in, 2, block_row);
        uint8_t* cb_out = data[1] + static_cast<ptrdiff_t>(block_row) * linesize[1];
        uint8_t* cr_out = data[2] + static_cast<ptrdiff_t>(block_row) * linesize[2];
        const int rows = std::min(block_h, height - block_row * block_h);
        for (int block_x = 0; block_x < AV_CEIL_RSHIFT(width, log2_w); ++block_x) {
            const float cb = (cb_row[block_x] - 32768.0f) * m.in_chroma_scale;
            const float cr = (cr_row[block_x] - 32768.0f) * m.in_chroma_scale;
            const float r_offset = m.in_cr_to_r * cr, b_offset = m.in_cb_to_b * cb;
            const float g_offset = m.in_cb_to_g * cb + m.in_cr_to_g * cr;
            float sum_r = 0, sum_g = 0, sum_b = 0;
            int count = 0;
            const int columns = std::min(block_w, width - block_x * block_w);
            for (int dy = 0; dy < rows; ++dy) {
                const int y = block_row * block_h + dy;
                const uint16_t* luma_in = row_of(in, 0, y) + block_x * block_w;
                uint8_t* luma_out = data[0] + static_cast<ptrdiff_t>(y) * linesize[0] + block_x * block_w;
                for (int dx = 0; dx < columns; ++dx) {
                    const float luma = (luma_in[dx] - m.in_luma_offset) * m.in_luma_scale;
                    const Rgb p = look_up(m.table, luma + r_offset, luma - g_offset, luma + b_offset);
                    luma_out[dx] = to_byte(m.out_luma_offset + m.out_luma_scale * (m.out_kr * p.r + kg * p.g + m.out_kb * p.b));
                    sum_r += p.r, sum_g += p.g, sum_b += p.b;
                    ++count;
                }
            }
            const float r = sum_r / count, g = sum_g / count, b = sum_b / count;
            const float y = m.out_kr * r + kg * g + m.out_kb * b;
            cb_out[block_x] = to_byte(128.0f + cb_scale * (b - y));
            cr_out[block_x] = to_byte(128.0f + cr_scale * (r - y));
        }
    }
}

}  // namespace

void ToneMapper::convert(const AVFrame* picture, uint8_t* const data[4], const int linesize[4], AVPixelFormat format,
                         int threads) const {
    const AVPixFmtDescriptor* desc = av_pix_fmt_desc_get(format);
    const int log2_w = desc->log2_chroma_w, log2_h = desc->log2_chroma_h;
    const int block_rows = AV_CEIL_RSHIFT(picture->height, log2_h);
    // Threads pay off only with enough rows each.
    const int workers = std::clamp(std::min(threads, block_rows / 32), 1, 16);
    std::vector<std::jthread> pool;
    pool.reserve(workers - 1);
    for (int w = 1; w < workers; ++w)
        pool.emplace_back([=, this] {
            convert_rows(mapping_, picture, data, linesize, log2_w, log2_h, block_rows * w / workers,
                         block_rows * (w + 1) / workers);
        });
    convert_rows(mapping_, picture, data, linesize, log2_w, log2_h, 0, block_rows / workers);
}
