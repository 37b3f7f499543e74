// What a source's pictures cost the H.264 encoder the MP4 jobs use, at a reference rate factor and
// two small picture sizes: how its bits per pixel fall from one size to the next tells how they go
// on falling at the job's larger size (little for grain, much for smooth pictures), without the
// listing knowing that size; a cut at the source's own scale tells what they come to there.
#pragma once

#include "owners.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

// The rate factor the pairs are coded at: the MP4 jobs' standard quality.
inline constexpr int H264_COST_FACTOR = 20;
// The sizes the pairs are coded at. The first two are the whole picture scaled down (the smaller
// is the one the MPEG-4 measure uses); the third, H264_CUT, is a cut from the middle of the
// picture at the source's own scale: what its finest detail (grain, the blocks and ringing of a
// coarsely coded source, sharp text) costs there, which scaling down smooths away or crowds.
inline constexpr int H264_COST_SIZES[3][2] = {{176, 144}, {352, 288}, {352, 288}};
inline constexpr int H264_CUT = 2;

struct H264PictureCost {
    // Bits per pixel of a picture coded on its own and of the one after it coded from it, at each
    // of H264_COST_SIZES; 0 when unknown (the cut also where the source is no larger than it).
    double intra_bits_per_pixel[3] = {0, 0, 0};
    double inter_bits_per_pixel[3] = {0, 0, 0};

    bool known() const { return intra_bits_per_pixel[0] > 0 && intra_bits_per_pixel[1] > 0; }
    bool operator==(const H264PictureCost&) const = default;
};

// Codes pairs of pictures, the first of each on its own and the second from it, one encoder per
// size for all the pairs of a file.
class H264CostTally {
public:
    // Codes a pair already brought to H264_COST_SIZES[size] in 4:2:0; sets their timestamps and
    // picture types.
    void look(int size, AVFrame& first, AVFrame& second);
    H264PictureCost cost();

private:
    struct Coder {
        CodecContextPtr encoder;
        PacketPtr packet;
        bool failed = false;
        long long pictures_sent = 0;
        long long packets_received = 0;
        bool flushed = false;
        double intra_bits = 0;
        double inter_bits = 0;
    };
    bool open(int size);
    void code(Coder& coder, AVFrame* picture);

    Coder coders_[3];
};
