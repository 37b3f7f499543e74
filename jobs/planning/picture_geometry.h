// The shapes the picture stage works with: a target picture and what fitting a source into it
// takes. Plain values, shared by the fitting arithmetic and the stage that chooses the target.
#pragma once

#include <string>

#include "black_bars.h"

// Picture size table entry for a picture size index of a file format's list.
struct PictureTarget {
    int width;
    int height;
    std::string aspect;  // the "-aspect" text, e.g. "176:144"
    double ratio;        // the target ratio as a ten-decimal constant, not width / height
};

// The "-s" size, the bands of pad added (top and bottom, left and right) and the bands of source
// crop taken off (left and right, top and bottom) that fit a source into a target picture.
struct FittedPicture {
    int width = 0;
    int height = 0;
    int pad = 0;              // rows added above and below the scaled picture
    int crop = 0;             // source columns taken off at the left and at the right
    int pad_left_right = 0;   // columns added left and right of the scaled picture
    int crop_top_bottom = 0;  // source rows taken off at the top and at the bottom
    bool portrait = false;    // the target is the chosen size turned on its side
    BlackBars bars = {};      // source lines of black taken off besides the crops above; the
                              // "-s" size holds them as it holds those

    // The coded frame the engine writes: what is left of "-s" once every crop is taken off, with
    // the pad bands around it.
    int frame_width() const { return width - 2 * crop - bars.left - bars.right + 2 * pad_left_right; }
    int frame_height() const { return height - 2 * crop_top_bottom - bars.top - bars.bottom + 2 * pad; }
};

// Whether two picture ratios print the same with two decimals ("%0.2f"): the zoom arithmetic then
// counts them as one shape and scales without bands.
bool ratios_print_same(double first, double second);
