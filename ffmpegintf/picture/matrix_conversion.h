// Changing the matrix (and range) of a picture that is already scaled: the colour step of a
// picture whose source matrix differs from the target's, such as a BT.709 camera clip going into
// an MPEG-4 file that phones read as BT.601.
//
// The scaler asked to change the matrix between two YUV formats goes through an 8-bit RGB picture
// at the target size, made with its plainest set-up: chroma at half the width, every sample
// rounded and clipped twice, and, measured, every picture about 4 codes of luma darker (1 of
// chroma) than it should be. From 1080p and 2160p BT.709 sources into the 3GP formats' 176 x 144
// that cost 5 to 9 dB of PSNR-Y against the source converted at full precision (the shift barely
// moves SSIM, which is why it went unseen), and bars missed their colour by up to 5 of 255.
// Instead the scaler makes one scale from the decoded picture, in the source's own matrix, into
// 16-bit 4:4:4 samples, and this step turns those into the target's matrix in one affine map per
// sample, rounding once. The luma of each pixel takes the chroma of its own place; each 4:2:0
// chroma sample is the mean of the four it covers (centred, as the scaler places 4:2:0 chroma).
// Nothing is clipped before the final 8-bit codes.
#pragma once

#include "picture/colour_conversion.h"

// The pixel format of the scaled picture this step reads.
constexpr AVPixelFormat kWideFormat = AV_PIX_FMT_YUV444P16;

// True when pictures of `format` can be written by convert_matrix: 8-bit planar YUV with chroma
// at full or half width and height.
bool matrix_conversion_handles(AVPixelFormat format);

// True when `from` and `to` differ in their matrix, so that the conversion has more to do than
// the scaler's own range mapping; both sides must be YUV.
bool needs_matrix_conversion(const PictureColour& from, const PictureColour& to);

// Writes `wide` (kWideFormat, colour `from`) into `data` as `format` pictures of colour `to`,
// of the same width and height.
void convert_matrix(const AVFrame* wide, const PictureColour& from, const PictureColour& to, AVPixelFormat format,
                    uint8_t* const data[4], const int linesize[4]);
