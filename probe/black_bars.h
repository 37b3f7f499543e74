// Black bars baked into a source's pictures: a wide film stored letterboxed inside a 16:9 frame, a
// 4:3 one pillarboxed, or both. The measuring works on single luma pictures; the judging takes
// what several pictures spread over a clip show, so that a dark scene or a fade from black cannot
// pass for bars.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

// Rows (top, bottom) and columns (left, right) of black at each edge of a picture, in its pixels.
struct BlackBars {
    int top = 0;
    int bottom = 0;
    int left = 0;
    int right = 0;

    bool any() const { return top > 0 || bottom > 0 || left > 0 || right > 0; }
    bool operator==(const BlackBars&) const = default;
};

// A picture's luma samples, rows top down, `stride` bytes apart; black is near 0 (full range) or
// near 16 (video range).
struct LumaPicture {
    const std::uint8_t* samples = nullptr;
    int stride = 0;
    int width = 0;
    int height = 0;
};

// The black lines at each edge of one picture; nothing when the whole picture is black (it says
// nothing about where bars end).
std::optional<BlackBars> measure_black_bars(const LumaPicture& picture);

// The bars of a width x height clip from what its sampled pictures showed (one entry per picture
// with content): on each side only the lines black in every one of them, cut to an even number.
// Fewer than two pictures with content give no bars; a side black over so much of the picture, or
// black where the opposite side is not, that it must be a dark picture rather than a bar gives no
// bar there, and a bar far wider than its partner is cut to the partner's width.
BlackBars agreed_black_bars(const std::vector<BlackBars>& pictures, int width, int height);

// Bars measured on pictures that a player turns `rotation` degrees clockwise, as they lie once the
// pictures stand upright.
BlackBars upright_black_bars(const BlackBars& coded, int rotation);
