// Finds the black bars baked into a file's pictures by decoding a handful of them, spread over the
// clip: cheap beside a conversion, and done once when the file is listed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "black_bars.h"
#include "picture_shape.h"

struct AVFrame;

// The number of pictures looked at.
inline constexpr int kBlackBarSamples = 10;

// Stores the bars of the first video stream's pictures that every sampled picture with content
// agrees on (agreed_black_bars()), turned upright as the converter reads the pictures and counted
// in their coded pixels. No bars when too few pictures show content. Returns false, storing
// nothing, with the reason in `error` (if given), when the file cannot be read or has no video.
bool find_black_bars(const std::string& path, BlackBars& bars, std::string* error = nullptr);

// The same, judged on pictures spread over the part from `start_us` to `end_us` (microseconds
// from the file's start; -1: its end) alone: a part of a film whose other parts are framed
// otherwise. A file that cannot be sought is judged from its start.
bool find_black_bars_in_part(const std::string& path, std::int64_t start_us, std::int64_t end_us, BlackBars& bars,
                             std::string* error = nullptr);

// The bars of find_black_bars() gathered one sampled picture at a time, for a search that looks at
// the pictures for more than bars.
class BlackBarTally {
public:
    void look(const AVFrame& picture);
    // The agreed bars, upright for a stream of `shape`.
    BlackBars bars(const PictureShape& shape) const;

private:
    std::vector<BlackBars> measured_;
    int width_ = 0;
    int height_ = 0;
};
