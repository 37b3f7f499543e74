// How much a source's pictures hold for a video encoder: plain pictures cost few bits even at the
// finest quantiser, so that an encoder asked for more bit rate than they need makes a smaller file.
// Measured when the file is listed by coding pairs of its pictures, spread over the file, at a
// small size and at the finest quantiser the 3GP encoder uses.
#pragma once

#include <string>

#include "h264_picture_cost.h"
#include "picture_sampler.h"

struct PictureComplexity {
    // Bits per pixel of a picture coded on its own, and of the picture after it coded from it,
    // at COMPLEXITY_WIDTH x COMPLEXITY_HEIGHT; 0 when unknown.
    double intra_bits_per_pixel = 0;
    double inter_bits_per_pixel = 0;
    // Seconds between the two pictures of a pair: about a fifteenth of a second, or the source's
    // picture interval where that is longer; 0 unknown.
    double inter_interval = 0;
    // Every other pair as the MP4 jobs' encoder codes them; unknown where it could not.
    H264PictureCost h264 = {};

    bool known() const { return intra_bits_per_pixel > 0; }
    bool operator==(const PictureComplexity&) const = default;
};

// The size the pairs are coded at: the 3GP formats' usual picture.
inline constexpr int COMPLEXITY_WIDTH = 176;
inline constexpr int COMPLEXITY_HEIGHT = 144;

// Gathers the measure one sampled picture at a time: codes the picture and one a fifteenth of a
// second later (read on with the sampler).
class ComplexityTally {
public:
    void look(const AVFrame& picture, PictureSampler& sampler);
    // The mean over the pairs coded; unknown when none could be. Ends the coding: call it once.
    PictureComplexity complexity();

private:
    double intra_bits_ = 0;
    double inter_bits_ = 0;
    double intervals_ = 0;
    int pairs_ = 0;
    H264CostTally h264_;
};
