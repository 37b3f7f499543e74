#include "black_bars.h"

#include <algorithm>
#include <cstddef>

namespace {

// Bars come out of encoders a few steps above true black, and a source in video range puts black
// at 16; a dark scene's shadows lie above this.
constexpr int kBlackestLit = 26;
// Noise, a speck of dust or a stray pixel does not make a black line part of the picture.
constexpr int kStrayFraction = 64;
// Encoders blur a bar's inner edge over the block of lines it shares with the picture: those lines
// count with the bar (never alone) while they stay far nearer the bar's level than the picture's
// beyond the block. A dark picture's edge is as bright as the picture beyond it and stays.
constexpr int kSoftEdge = 8;
constexpr double kEdgeShare = 0.35;
constexpr double kLeastContrast = 8;
// A bar wider than this share of its side is taken for a dark picture: no film is framed so.
constexpr double kWidestBar = 0.3;
constexpr int kFewestPictures = 2;

struct Line {
    int lit = 0;
    long sum = 0;
    int length = 0;

    void add(std::uint8_t sample) {
        lit += sample > kBlackestLit;
        sum += sample;
        ++length;
    }
    bool black() const { return lit * kStrayFraction <= length; }
    double mean() const { return length > 0 ? static_cast<double>(sum) / length : 0.0; }
};

Line row_line(const LumaPicture& picture, int row) {
    const std::uint8_t* samples = picture.samples + static_cast<std::ptrdiff_t>(row) * picture.stride;
    Line line;
    for (int x = 0; x < picture.width; ++x) line.add(samples[x]);
    return line;
}

// Columns are judged between the bars above and below, which would otherwise dilute them.
Line column_line(const LumaPicture& picture, int column, int first_row, int end_row) {
    Line line;
    for (int row = first_row; row < end_row; ++row)
        line.add(picture.samples[static_cast<std::ptrdiff_t>(row) * picture.stride + column]);
    return line;
}

// The lines of a bar counted in from one edge (line_at(0) is the outermost of `count`): the black
// ones, then the dim ones of its blurred edge.
template <class LineAt>
int bar_lines(int count, LineAt line_at) {
    int lines = 0;
    while (lines < count && line_at(lines).black()) ++lines;
    if (lines == 0 || lines == count) return lines;
    const double bar = line_at(lines - 1).mean();
    const double picture = line_at(std::min(lines + kSoftEdge, count - 1)).mean();
    if (picture - bar < kLeastContrast) return lines;
    const int last = lines + kSoftEdge;
    while (lines < std::min(last, count) && line_at(lines).mean() - bar <= kEdgeShare * (picture - bar)) ++lines;
    return lines;
}

int even_floor(int lines) { return lines - lines % 2; }

// The lines all pictures agree on at one side, or 0 where that would eat into a dark picture.
int agreed_side(const std::vector<BlackBars>& pictures, int BlackBars::*side, int length) {
    int lines = length;
    for (const BlackBars& picture : pictures) lines = std::min(lines, picture.*side);
    if (lines > kWidestBar * length) return 0;
    return even_floor(lines);
}

// Films are framed in the middle: bars come in pairs of about the same width. Black at one side
// only is a dark part of the picture, and a bar far wider than its partner is part picture too
// (or its partner holds subtitles), so both are cut to the narrower one.
void pair_up(int& first, int& second) {
    const int narrower = std::min(first, second);
    if (narrower == 0 || std::max(first, second) > 2 * narrower + 2 * kSoftEdge) first = second = narrower;
}

}  // namespace

std::optional<BlackBars> measure_black_bars(const LumaPicture& picture) {
    if (!picture.samples || picture.width <= 0 || picture.height <= 0) return std::nullopt;
    BlackBars bars;
    bars.top = bar_lines(picture.height, [&](int i) { return row_line(picture, i); });
    if (bars.top == picture.height) return std::nullopt;
    bars.bottom = bar_lines(picture.height - bars.top, [&](int i) { return row_line(picture, picture.height - 1 - i); });
    const int first_row = bars.top, end_row = picture.height - bars.bottom;
    bars.left = bar_lines(picture.width, [&](int i) { return column_line(picture, i, first_row, end_row); });
    // Lit pixels thinly spread over the lit rows can leave every column black: then no side is.
    if (bars.left == picture.width) return BlackBars{bars.top, bars.bottom, 0, 0};
    bars.right = bar_lines(picture.width - bars.left,
                           [&](int i) { return column_line(picture, picture.width - 1 - i, first_row, end_row); });
    return bars;
}

BlackBars agreed_black_bars(const std::vector<BlackBars>& pictures, int width, int height) {
    if (static_cast<int>(pictures.size()) < kFewestPictures || width <= 0 || height <= 0) return {};
    BlackBars bars{agreed_side(pictures, &BlackBars::top, height), agreed_side(pictures, &BlackBars::bottom, height),
                   agreed_side(pictures, &BlackBars::left, width), agreed_side(pictures, &BlackBars::right, width)};
    pair_up(bars.top, bars.bottom);
    pair_up(bars.left, bars.right);
    return bars;
}

BlackBars upright_black_bars(const BlackBars& coded, int rotation) {
    switch (rotation) {
    case 90:  // the coded left edge becomes the top
        return {coded.left, coded.right, coded.bottom, coded.top};
    case 180:
        return {coded.bottom, coded.top, coded.right, coded.left};
    case 270:  // the coded right edge becomes the top
        return {coded.right, coded.left, coded.top, coded.bottom};
    default:
        return coded;
    }
}
