// Tone and gamut mapping of HDR (PQ, HLG) and BT.2020 pictures for SDR targets, as lookup tables
// and a few operations per pixel, on several threads.
//
// The curve works on display light relative to HDR reference white, 203 cd/m^2 (PQ 58 %, HLG 75 %
// on a 1000 cd/m^2 display), which comes out as SDR reference white. PQ is decoded to absolute
// light; HLG through its inverse OETF and the OOTF of a 1000 cd/m^2 display (system gamma 1.2);
// BT.2020 SDR with the BT.1886 EOTF (gamma 2.4). Then, in linear BT.709 light:
//   1. Gamut: colours outside BT.709 (a negative component after the BT.2020 to BT.709 matrix)
//      move towards the grey of their own luminance until they fit, so hue and luminance stay.
//   2. Tone: with m the largest of R, G, B and P the source's peak over reference white,
//      f(m) = m for m <= k (k = 0.75), and above the knee the rational shoulder
//      f(m) = k + (m - k) / (1 + a (m - k)), a = 1 / (1 - k) - 1 / (P - k),
//      which meets the straight part with the same slope and reaches 1 (SDR peak) at P. The three
//      components are scaled by f(m) / m, so hue and saturation stay and highlights roll off in
//      order instead of clipping flat. A source no brighter than reference white is only clipped.
//   3. Out: the BT.1886 inverse (gamma 1 / 2.4) and the target's matrix and range, rounded.
// Reference white therefore lands at f(1) (0.879 of SDR peak light, 95 % of the signal for a
// 1000 cd/m^2 source), 18 % grey (26 cd/m^2) passes unchanged, and greys keep their spacing below
// the knee.
#pragma once

#include <array>
#include <vector>

#include "colour_conversion.h"

// HDR reference white in cd/m^2.
inline constexpr double reference_white_nits = 203.0;

// The tone curve above: SDR light (0..1 of SDR peak) for light `relative` to reference white,
// with the source's peak at `peak_relative` times reference white.
double tone_curve(double relative, double peak_relative);

// Display light relative to reference white of a signal value (0..1) in `transfer`.
double display_light(double signal, AVColorTransferCharacteristic transfer);

// The source's peak in cd/m^2 from the picture's light-level or mastering metadata; 1000 without.
double source_peak_nits(const AVFrame* picture);

class ToneMapper {
public:
    ToneMapper(const PictureColour& from, const PictureColour& to, double peak_nits);

    // The pixel formats convert() writes: 8-bit planar YUV.
    static bool supports(AVPixelFormat target);
    // The intermediate format convert() reads: R'G'B' of the source transfer, full range.
    static constexpr AVPixelFormat input_format = AV_PIX_FMT_GBRP16;

    // Converts `rgb` (input_format) into its width x height pixels at `data` in `format`, on up to
    // `threads` threads.
    void convert(const AVFrame* rgb, uint8_t* const data[4], const int linesize[4], AVPixelFormat format,
                 int threads) const;

    bool made_for(const PictureColour& from, double peak_nits) const {
        return from == from_ && peak_nits == peak_nits_;
    }

private:
    struct Rgb {
        float r, g, b;
    };
    Rgb map_pixel(int r16, int g16, int b16) const;
    void convert_rows(const AVFrame* rgb, uint8_t* const data[4], const int linesize[4], int log2_w, int log2_h,
                      int first_block_row, int end_block_row) const;

    PictureColour from_;
    double peak_nits_;
    bool hlg_ = false;
    bool wide_gamut_ = false;
    float peak_relative_ = 1.0f;
    float shoulder_a_ = 0.0f;          // a of the shoulder
    std::vector<float> to_linear_;     // by the top 12 bits of the 16-bit signal
    std::vector<float> hlg_gain_;      // OOTF gain by the square root of scene luminance
    std::vector<float> to_signal_;     // output signal by the square root of linear light
    std::array<float, 9> gamut_{};     // BT.2020 to BT.709, linear light
    float out_kr_ = 0.2126f, out_kb_ = 0.0722f;
    float luma_scale_ = 219.0f, luma_offset_ = 16.0f, chroma_scale_ = 224.0f;
};
