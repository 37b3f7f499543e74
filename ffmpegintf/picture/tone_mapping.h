// Tone and gamut mapping of HDR (PQ, HLG) and BT.2020 pictures for SDR targets, as lookup tables
// and a few operations per pixel, on several threads.
//
// Per source, the curves are sampled once into tables: the source's transfer (signal to light),
// HLG's OOTF gain, the output's gamma (indexed by the root of the light, even where it is
// steepest), and for BT.2020 the gamut mapping as a 33 x 33 x 33 table over linear light scaled to
// its largest component, which the pixels BT.709 cannot hold read between four neighbours
// (tetrahedral interpolation). The colours BT.709 holds come out as their exact conversion.
//
// The curve works on display light relative to HDR reference white, 203 cd/m^2 (PQ 58 %, HLG 75 %
// on a 1000 cd/m^2 display), which comes out as SDR reference white. PQ is decoded to absolute
// light; HLG through its inverse OETF and the OOTF of a 1000 cd/m^2 display (system gamma 1.2);
// BT.2020 SDR with the BT.1886 EOTF (gamma 2.4). Then, in linear BT.709 light:
//   1. Gamut: BT.2020 colours beyond BT.709 are brought to its edge in Oklab, keeping their
//      lightness and their hue as a viewer sees it and giving up chroma (gamut_mapping.h).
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

#include "picture/colour_conversion.h"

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

    // The Y'CbCr format, 16 bits a sample, that convert() reads for pictures going into `target`
    // (the same chroma subsampling); AV_PIX_FMT_NONE when `target` is no 8-bit planar YUV.
    static AVPixelFormat input_format(AVPixelFormat target);

    // Converts `picture` (input_format(format), the source's matrix and range) into its width x
    // height pixels at `data` in `format`, on up to `threads` threads.
    void convert(const AVFrame* picture, uint8_t* const data[4], const int linesize[4], AVPixelFormat format,
                 int threads) const;

    bool made_for(const PictureColour& from, double peak_nits) const {
        return from == from_ && peak_nits == peak_nits_;
    }

    struct Rgb {
        float r, g, b, unused;
    };
    static constexpr int grid = 33;

    // Everything a pixel's conversion reads, as plain values.
    struct Mapping {
        const float* light;            // signal (0..1) to light: display light, or HLG scene light
        const float* hlg_gain;         // HLG: the OOTF's gain by the root of scene luminance; else null
        const float* encode;           // the output's signal by the root of its light (0..1)
        const Rgb* gamut;              // BT.2020: grid^3 gamut residuals of unit-peak BT.2020 light; else null
        float primaries[9];            // BT.2020 to BT.709 light, row by row
        float peak, shoulder;          // the tone curve's source peak and its shoulder's a
        float in_luma_offset, in_luma_scale, in_chroma_scale;  // 16-bit codes to 0..1 and -0.5..0.5
        float in_cr_to_r, in_cb_to_g, in_cr_to_g, in_cb_to_b;
        float out_kr, out_kb, out_luma_offset, out_luma_scale, out_chroma_scale;
    };

private:
    PictureColour from_;
    double peak_nits_;
    std::vector<float> light_, gain_, encode_;
    std::vector<Rgb> table_;
    Mapping mapping_{};
};
