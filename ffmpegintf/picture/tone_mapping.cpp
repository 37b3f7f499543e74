#include "picture/tone_mapping.h"

#include <algorithm>
#include <cmath>
#include <thread>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

constexpr int light_steps = 4096;   // steps of the signal-to-light table over 0..1
constexpr int root_steps = 4096;    // steps of the tables indexed by the square root of light
// How far beyond BT.709's edge, as a share of the brightest component, rounding to 10 bits moves
// the colours on it: a few thousandths.
constexpr float rounding_reach = 0.01f;

// Samples of f at steps + 1 even points of 0..1.
std::vector<float> sampled(int steps, const auto& f) {
    std::vector<float> table(steps + 1);
    for (int i = 0; i <= steps; ++i) table[i] = static_cast<float>(f(static_cast<double>(i) / steps));
    return table;
}

// What the gamut mapping of linear BT.2020 light whose largest component is 1 adds to the plain
// change of primaries with its negative components cut to 0. The mapping scales with the light, so
// these colours stand for all. The cut is the mapping's sharp bend at BT.709's edge, and it is
// done exactly for each pixel: what is left to interpolate is smooth, and 0 on the edge, so that
// no interpolation across the bend lifts a colour's zero component.
ToneMapper::Rgb gamut_residual(double r, double g, double b) {
    const LinearRgb fitted = bt2020_into_bt709({r, g, b});
    const LinearRgb direct = bt709_of_bt2020({r, g, b});
    return {static_cast<float>(fitted.r - std::max(direct.r, 0.0)), static_cast<float>(fitted.g - std::max(direct.g, 0.0)),
            static_cast<float>(fitted.b - std::max(direct.b, 0.0)), 0};
}

}  // namespace

ToneMapper::ToneMapper(const PictureColour& from, const PictureColour& to, double peak_nits)
    : from_(from), peak_nits_(peak_nits) {
    Mapping& m = mapping_;
    const bool hlg = from.transfer == AVCOL_TRC_ARIB_STD_B67;
    light_ = sampled(light_steps, [&](double signal) {
        return hlg ? hlg_to_scene(signal) : display_light(signal, from.transfer);
    });
    m.light = light_.data();
    if (hlg) {
        gain_ = sampled(root_steps, [](double root) { return hlg_gain(root * root); });
        m.hlg_gain = gain_.data();
    }
    encode_ = sampled(root_steps, [](double root) { return sdr_signal(root * root); });
    m.encode = encode_.data();
    m.peak = static_cast<float>(from.transfer == AVCOL_TRC_SMPTE2084 ? peak_nits / reference_white_nits
                                : hlg                                 ? hlg_display_nits / reference_white_nits
                                                                      : 1.0);
    m.shoulder = m.peak > 1 ? static_cast<float>(1.0 / (1.0 - knee) - 1.0 / (m.peak - knee)) : 0.0f;

    if (from.primaries == AVCOL_PRI_BT2020) {
        table_.resize(grid * grid * grid);
        const auto sample_planes = [&](int first, int end) {
            for (int r = first; r < end; ++r)
                for (int g = 0; g < grid; ++g)
                    for (int b = 0; b < grid; ++b)
                        table_[(r * grid + g) * grid + b] =
                            gamut_residual(r / (grid - 1.0), g / (grid - 1.0), b / (grid - 1.0));
        };
        // The gamut mapping makes sampling cost a few tens of milliseconds: the cores share it.
        const int workers = static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 4u));
        {
            std::vector<std::jthread> pool;
            for (int w = 1; w < workers; ++w) pool.emplace_back(sample_planes, grid * w / workers, grid * (w + 1) / workers);
            sample_planes(0, grid / workers);
        }
        m.gamut = table_.data();
        for (int column = 0; column < 3; ++column) {
            const LinearRgb unit = bt709_of_bt2020({column == 0 ? 1.0 : 0.0, column == 1 ? 1.0 : 0.0, column == 2 ? 1.0 : 0.0});
            m.primaries[column] = static_cast<float>(unit.r);
            m.primaries[3 + column] = static_cast<float>(unit.g);
            m.primaries[6 + column] = static_cast<float>(unit.b);
        }
    }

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

inline float lesser(float a, float b) { return std::min(a, b); }
inline float greater(float a, float b) { return std::max(a, b); }

// The table's value at `position` (0..steps), between its two nearest samples.
inline float sample_at(const float* table, int steps, float position) {
    position = lesser(greater(position, 0.0f), static_cast<float>(steps));
    int i = static_cast<int>(position);
    i -= i == steps;
    const float low = table[i];
    return low + (position - static_cast<float>(i)) * (table[i + 1] - low);
}

// Brings BT.709 light (r709, g709, b709) of BT.2020 light (r, g, b), whose largest component is
// `highest`, from the plain cut at BT.709's edge to the gamut mapping, by the table's residual.
inline void add_gamut_residual(const ToneMapper::Mapping& m, float r, float g, float b, float highest, float& r709,
                               float& g709, float& b709) {
    if (!(highest > 1e-9f)) return;
    const float unit = 1.0f / highest;
    const Rgb residual = look_up(m.gamut, r * unit, g * unit, b * unit);
    // Just past the edge, as far as a 10-bit signal's rounding carries a colour BT.709 holds, the
    // cut alone is the mapping (the table's cells there straddle the bend and would pale the
    // colour): the residual fades in over that first hair.
    const float lowest = lesser(lesser(r709, g709), b709);
    const float beyond = -lowest / greater(greater(greater(r709, g709), b709), 1e-9f);
    const float weight = lesser(beyond / rounding_reach, 1.0f) * highest;
    r709 = greater(r709, 0.0f) + residual.r * weight;
    g709 = greater(g709, 0.0f) + residual.g * weight;
    b709 = greater(b709, 0.0f) + residual.b * weight;
}

// The output R'G'B' of a source R'G'B'. Light is decoded per component and changes primaries
// exactly; only a colour BT.709 cannot hold reads the gamut table, with the colour scaled to its
// largest component. The tone curve and the output's transfer work on the light itself: no
// interpolation straddles the steep start of the output's gamma.
inline Rgb map_pixel(const ToneMapper::Mapping& m, float rs, float gs, float bs) {
    float r = sample_at(m.light, light_steps, rs * light_steps);
    float g = sample_at(m.light, light_steps, gs * light_steps);
    float b = sample_at(m.light, light_steps, bs * light_steps);
    if (m.hlg_gain) {
        const float scene = 0.2627f * r + 0.6780f * g + 0.0593f * b;
        const float gain = sample_at(m.hlg_gain, root_steps, std::sqrt(greater(scene, 0.0f)) * root_steps);
        r *= gain, g *= gain, b *= gain;
    }
    float highest = greater(greater(r, g), b);
    if (!(highest > 1e-9f)) return {0, 0, 0, 0};
    if (m.gamut) {
        const float* p = m.primaries;
        float r709 = p[0] * r + p[1] * g + p[2] * b;
        float g709 = p[3] * r + p[4] * g + p[5] * b;
        float b709 = p[6] * r + p[7] * g + p[8] * b;
        if (lesser(lesser(r709, g709), b709) < 0) add_gamut_residual(m, r, g, b, highest, r709, g709, b709);
        r = greater(r709, 0.0f), g = greater(g709, 0.0f), b = greater(b709, 0.0f);
        highest = greater(greater(r, g), b);
        if (!(highest > 1e-9f)) return {0, 0, 0, 0};
    }
    // Most pixels lie below the knee, where the curve leaves the light as it is.
    float scale = 1;
    if (m.peak > 1) {
        if (highest > static_cast<float>(knee)) {
            const float over = lesser(highest, m.peak) - static_cast<float>(knee);
            scale = (static_cast<float>(knee) + over / (1 + m.shoulder * over)) / highest;
        }
    } else if (highest > 1) {
        scale = 1 / highest;
    }
    const auto encode = [&](float light) {
        return sample_at(m.encode, root_steps, std::sqrt(lesser(greater(light * scale, 0.0f), 1.0f)) * root_steps);
    };
    return {encode(r), encode(g), encode(b), 0};
}

#if defined(__SSE2__)

// sample_at for four positions at once; the tables are read lane by lane.
inline __m128 sample4(const float* table, int steps, __m128 position) {
    position = _mm_min_ps(_mm_max_ps(position, _mm_setzero_ps()), _mm_set1_ps(static_cast<float>(steps)));
    __m128i index = _mm_cvttps_epi32(position);
    index = _mm_add_epi32(index, _mm_cmpeq_epi32(index, _mm_set1_epi32(steps)));  // the last step's end
    const __m128 fraction = _mm_sub_ps(position, _mm_cvtepi32_ps(index));
    alignas(16) int i[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(i), index);
    const __m128 low = _mm_setr_ps(table[i[0]], table[i[1]], table[i[2]], table[i[3]]);
    const __m128 high = _mm_setr_ps(table[i[0] + 1], table[i[1] + 1], table[i[2] + 1], table[i[3] + 1]);
    return _mm_add_ps(low, _mm_mul_ps(fraction, _mm_sub_ps(high, low)));
}

inline __m128 dot3(const float* row, __m128 r, __m128 g, __m128 b) {
    return _mm_add_ps(_mm_add_ps(_mm_mul_ps(_mm_set1_ps(row[0]), r), _mm_mul_ps(_mm_set1_ps(row[1]), g)),
                      _mm_mul_ps(_mm_set1_ps(row[2]), b));
}

// map_pixel for four pixels: the same steps, four lanes at a time.
inline void map_four(const ToneMapper::Mapping& m, const float* rs, const float* gs, const float* bs, float* out_r,
                     float* out_g, float* out_b) {
    const __m128 light_scale = _mm_set1_ps(static_cast<float>(light_steps));
    const __m128 root_scale = _mm_set1_ps(static_cast<float>(root_steps));
    const __m128 zero = _mm_setzero_ps(), one = _mm_set1_ps(1.0f);
    __m128 r = sample4(m.light, light_steps, _mm_mul_ps(_mm_loadu_ps(rs), light_scale));
    __m128 g = sample4(m.light, light_steps, _mm_mul_ps(_mm_loadu_ps(gs), light_scale));
    __m128 b = sample4(m.light, light_steps, _mm_mul_ps(_mm_loadu_ps(bs), light_scale));
    if (m.hlg_gain) {
        const __m128 scene = _mm_add_ps(_mm_add_ps(_mm_mul_ps(_mm_set1_ps(0.2627f), r), _mm_mul_ps(_mm_set1_ps(0.6780f), g)),
                                        _mm_mul_ps(_mm_set1_ps(0.0593f), b));
        const __m128 gain = sample4(m.hlg_gain, root_steps, _mm_mul_ps(_mm_sqrt_ps(_mm_max_ps(scene, zero)), root_scale));
        r = _mm_mul_ps(r, gain), g = _mm_mul_ps(g, gain), b = _mm_mul_ps(b, gain);
    }
    if (m.gamut) {
        __m128 r709 = dot3(m.primaries, r, g, b), g709 = dot3(m.primaries + 3, r, g, b), b709 = dot3(m.primaries + 6, r, g, b);
        const int outside = _mm_movemask_ps(_mm_cmplt_ps(_mm_min_ps(_mm_min_ps(r709, g709), b709), zero));
        if (outside) {
            alignas(16) float lr[4], lg[4], lb[4], hr[4], hg[4], hb[4];
            _mm_store_ps(lr, r), _mm_store_ps(lg, g), _mm_store_ps(lb, b);
            _mm_store_ps(hr, r709), _mm_store_ps(hg, g709), _mm_store_ps(hb, b709);
            for (int lane = 0; lane < 4; ++lane)
                if (outside & (1 << lane))
                    add_gamut_residual(m, lr[lane], lg[lane], lb[lane], greater(greater(lr[lane], lg[lane]), lb[lane]),
                                       hr[lane], hg[lane], hb[lane]);
            r709 = _mm_load_ps(hr), g709 = _mm_load_ps(hg), b709 = _mm_load_ps(hb);
        }
        r = _mm_max_ps(r709, zero), g = _mm_max_ps(g709, zero), b = _mm_max_ps(b709, zero);
    }
    const __m128 highest = _mm_max_ps(_mm_max_ps(r, g), b);
    __m128 scale;
    if (m.peak > 1) {
        const __m128 knee_v = _mm_set1_ps(static_cast<float>(knee));
        const __m128 over = _mm_sub_ps(_mm_min_ps(highest, _mm_set1_ps(m.peak)), knee_v);
        const __m128 toned =
            _mm_add_ps(knee_v, _mm_div_ps(over, _mm_add_ps(one, _mm_mul_ps(_mm_set1_ps(m.shoulder), over))));
        const __m128 above = _mm_cmpgt_ps(highest, knee_v);
        scale = _mm_or_ps(_mm_and_ps(above, _mm_div_ps(toned, _mm_max_ps(highest, knee_v))), _mm_andnot_ps(above, one));
    } else {
        scale = _mm_div_ps(one, _mm_max_ps(highest, one));
    }
    const auto encode = [&](__m128 light) {
        const __m128 x = _mm_min_ps(_mm_max_ps(_mm_mul_ps(light, scale), zero), one);
        return sample4(m.encode, root_steps, _mm_mul_ps(_mm_sqrt_ps(x), root_scale));
    };
    _mm_storeu_ps(out_r, encode(r));
    _mm_storeu_ps(out_g, encode(g));
    _mm_storeu_ps(out_b, encode(b));
}

#endif

// map_pixel over `count` pixels held component by component.
void map_row(const ToneMapper::Mapping& m, int count, const float* rs, const float* gs, const float* bs, float* out_r,
             float* out_g, float* out_b) {
    int x = 0;
#if defined(__SSE2__)
    for (; x + 4 <= count; x += 4) map_four(m, rs + x, gs + x, bs + x, out_r + x, out_g + x, out_b + x);
#endif
    for (; x < count; ++x) {
        const Rgb p = map_pixel(m, rs[x], gs[x], bs[x]);
        out_r[x] = p.r, out_g[x] = p.g, out_b[x] = p.b;
    }
}

inline uint8_t to_byte(float value) { return static_cast<uint8_t>(lesser(greater(value + 0.5f, 0.0f), 255.0f)); }

const uint16_t* row_of(const AVFrame* picture, int plane, int y) {
    return reinterpret_cast<const uint16_t*>(picture->data[plane] + static_cast<ptrdiff_t>(y) * picture->linesize[plane]);
}

// Rows of chroma blocks [first, end): every pixel's luma, and the block's chroma from the mean of
// its pixels' R'G'B'. A row is mapped whole, component by component, so that four pixels go at once.
void convert_rows(const ToneMapper::Mapping m, const AVFrame* in, uint8_t* const data[4], const int linesize[4],
                  int log2_w, int log2_h, int first, int end) {
    const int width = in->width, height = in->height;
    const int block_w = 1 << log2_w, block_h = 1 << log2_h;
    const int blocks = AV_CEIL_RSHIFT(width, log2_w);
    const float kg = 1.0f - m.out_kr - m.out_kb;
    const float cb_scale = m.out_chroma_scale / (2.0f * (1.0f - m.out_kb));
    const float cr_scale = m.out_chroma_scale / (2.0f * (1.0f - m.out_kr));
    std::vector<float> buffer(static_cast<size_t>(width) * 6 + static_cast<size_t>(blocks) * 6);
    float* rs = buffer.data();
    float* gs = rs + width;
    float* bs = gs + width;
    float* pr = bs + width;
    float* pg = pr + width;
    float* pb = pg + width;
    float* r_offset = pb + width;
    float* g_offset = r_offset + blocks;
    float* b_offset = g_offset + blocks;
    float* sum_r = b_offset + blocks;
    float* sum_g = sum_r + blocks;
    float* sum_b = sum_g + blocks;
    for (int block_row = first; block_row < end; ++block_row) {
        const uint16_t* cb_row = row_of(in, 1, block_row);
        const uint16_t* cr_row = row_of(in, 2, block_row);
        for (int block_x = 0; block_x < blocks; ++block_x) {
            const float cb = (cb_row[block_x] - 32768.0f) * m.in_chroma_scale;
            const float cr = (cr_row[block_x] - 32768.0f) * m.in_chroma_scale;
            r_offset[block_x] = m.in_cr_to_r * cr, b_offset[block_x] = m.in_cb_to_b * cb;
            g_offset[block_x] = m.in_cb_to_g * cb + m.in_cr_to_g * cr;
            sum_r[block_x] = sum_g[block_x] = sum_b[block_x] = 0;
        }
        const int rows = std::min(block_h, height - block_row * block_h);
        for (int dy = 0; dy < rows; ++dy) {
            const int y = block_row * block_h + dy;
            const uint16_t* luma_in = row_of(in, 0, y);
            for (int x = 0; x < width; ++x) {
                const float luma = (luma_in[x] - m.in_luma_offset) * m.in_luma_scale;
                const int block_x = x >> log2_w;
                rs[x] = luma + r_offset[block_x], gs[x] = luma - g_offset[block_x], bs[x] = luma + b_offset[block_x];
            }
            map_row(m, width, rs, gs, bs, pr, pg, pb);
            uint8_t* luma_out = data[0] + static_cast<ptrdiff_t>(y) * linesize[0];
            for (int x = 0; x < width; ++x) {
                luma_out[x] = to_byte(m.out_luma_offset + m.out_luma_scale * (m.out_kr * pr[x] + kg * pg[x] + m.out_kb * pb[x]));
                const int block_x = x >> log2_w;
                sum_r[block_x] += pr[x], sum_g[block_x] += pg[x], sum_b[block_x] += pb[x];
            }
        }
        uint8_t* cb_out = data[1] + static_cast<ptrdiff_t>(block_row) * linesize[1];
        uint8_t* cr_out = data[2] + static_cast<ptrdiff_t>(block_row) * linesize[2];
        for (int block_x = 0; block_x < blocks; ++block_x) {
            const float count = static_cast<float>(rows * std::min(block_w, width - block_x * block_w));
            const float r = sum_r[block_x] / count, g = sum_g[block_x] / count, b = sum_b[block_x] / count;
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
