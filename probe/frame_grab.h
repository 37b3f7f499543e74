// Decodes one picture of a video file for showing it: the first video stream's picture at (or
// just after) a position, as 32-bit RGB. Like the probe, each call opens and closes the file.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "picture_shape.h"

struct GrabbedPicture {
    int width = 0;   // the coded size, as the converter reads the source
    int height = 0;
    std::vector<std::uint32_t> pixels;  // width x height, rows top down, 0xffRRGGBB
    // The stream's shape as the converter reads it: the clockwise turn (shape.rotation) that
    // stands these pixels upright, and the pixel aspect once they stand.
    PictureShape shape;
};

// Where a picture "a little into" a file lies: a tenth of its duration, at most `longest`
// seconds in; 0 for an unknown or empty duration.
double preview_position(double duration_seconds, double longest = 5.0);

// Decodes the first video stream's first picture at or after `position_seconds` (the last picture
// when the stream ends before it); without a position, at preview_position() of the file's
// duration. Returns false, with the reason in `error` (if given), when the file cannot be read,
// has no video stream, or no picture can be decoded.
bool grab_picture(const std::string& path, std::optional<double> position_seconds, GrabbedPicture& picture,
                  std::string* error = nullptr);
