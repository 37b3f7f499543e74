#include "picture/gamut_mapping.h"

#include <algorithm>
#include <array>
#include <cmath>

LinearRgb bt709_of_bt2020(const LinearRgb& c) {
    return {1.6605 * c.r - 0.5876 * c.g - 0.0728 * c.b, -0.1246 * c.r + 1.1329 * c.g - 0.0083 * c.b,
            -0.0182 * c.r - 0.1006 * c.g + 1.1187 * c.b};
}

namespace {

double lowest(const LinearRgb& c) { return std::min({c.r, c.g, c.b}); }

// The colour of lightness `lightness` at chroma `chroma` in the direction (da, db).
LinearRgb at_chroma(double lightness, double da, double db, double chroma) {
    return bt709_of_oklab({lightness, chroma * da, chroma * db});
}

// A line of one Oklab lightness and hue bends in linear light: past a gamut's corner (BT.709 blue)
// it leaves the gamut by a hair and comes back. Light that far short of a thousandth of the
// colour's brightest component counts as inside, so that the corner is no edge.
bool in_bt709(const LinearRgb& c) { return lowest(c) >= -1e-3 * std::max({c.r, c.g, c.b}); }

// The largest chroma at lightness 1 in the direction (da, db) that BT.709 holds; the chroma of
// one lightness and hue that it holds run from grey to its edge without a gap.
double edge_at_unit_lightness(double da, double db) {
    double low = 0, high = 2;
    for (int step = 0; step < 32; ++step) {
        const double middle = 0.5 * (low + high);
        (in_bt709(at_chroma(1, da, db, middle)) ? low : high) = middle;
    }
    return low;
}

// The edge's share near `sampled`, to a millionth.
double refined_edge(double da, double db, double sampled) {
    double low = 0.9 * sampled, high = 1.1 * sampled;
    if (!in_bt709(at_chroma(1, da, db, low))) low = 0;
    if (in_bt709(at_chroma(1, da, db, high))) high = 2;
    while (high - low > 1e-6 * sampled) {
        const double middle = 0.5 * (low + high);
        (in_bt709(at_chroma(1, da, db, middle)) ? low : high) = middle;
    }
    return low;
}

// BT.709's gamut of non-negative light is a cone, and Oklab scales with the light: the edge's
// chroma is the lightness times a share that depends on the hue alone. The shares are sampled once
// around the hue circle and interpolated.
class Bt709Edge {
public:
    Bt709Edge() {
        for (int i = 0; i <= kSamples; ++i) {
            const double angle = 2 * M_PI * i / kSamples;
            shares_[i] = edge_at_unit_lightness(std::cos(angle), std::sin(angle));
        }
    }
    // The chroma share of the edge at `hue` (radians, -pi..pi).
    double at(double hue) const {
        const double position = std::clamp((hue < 0 ? hue + 2 * M_PI : hue) / (2 * M_PI) * kSamples, 0.0,
                                           static_cast<double>(kSamples));
        const int i = std::min(static_cast<int>(position), kSamples - 1);
        return shares_[i] + (position - i) * (shares_[i + 1] - shares_[i]);
    }

private:
    static constexpr int kSamples = 2048;
    std::array<double, kSamples + 1> shares_{};
};

const Bt709Edge& bt709_edge() {
    static const Bt709Edge edge;
    return edge;
}

}  // namespace

LinearRgb oklab_of_bt709(const LinearRgb& c) {
    const double l = std::cbrt(0.4122214708 * c.r + 0.5363325363 * c.g + 0.0514459929 * c.b);
    const double m = std::cbrt(0.2119034982 * c.r + 0.6806995451 * c.g + 0.1073969566 * c.b);
    const double s = std::cbrt(0.0883024619 * c.r + 0.2817188376 * c.g + 0.6299787005 * c.b);
    return {0.2104542553 * l + 0.7936177850 * m - 0.0040720468 * s, 1.9779984951 * l - 2.4285922050 * m + 0.4505937099 * s,
            0.0259040371 * l + 0.7827717662 * m - 0.8086757660 * s};
}

LinearRgb bt709_of_oklab(const LinearRgb& lab) {
    const double l = lab.r + 0.3963377774 * lab.g + 0.2158037573 * lab.b;
    const double m = lab.r - 0.1055613458 * lab.g - 0.0638541728 * lab.b;
    const double s = lab.r - 0.0894841775 * lab.g - 1.2914855480 * lab.b;
    const double l3 = l * l * l, m3 = m * m * m, s3 = s * s * s;
    return {4.0767416621 * l3 - 3.3077115913 * m3 + 0.2309699292 * s3,
            -1.2684380046 * l3 + 2.6097574011 * m3 - 0.3413193965 * s3,
            -0.0041960863 * l3 - 0.7034186147 * m3 + 1.7076147010 * s3};
}

LinearRgb bt2020_into_bt709(const LinearRgb& bt2020) {
    const LinearRgb direct = bt709_of_bt2020(bt2020);
    const LinearRgb lab = oklab_of_bt709(direct);
    if (lab.r <= 0) return {0, 0, 0};
    const double chroma = std::hypot(lab.g, lab.b);
    const double sampled = bt709_edge().at(std::atan2(lab.b, lab.g));
    LinearRgb mapped = direct;
    // The sampled edge cuts the corners (the primaries' own hues) a little: near it the edge is
    // found exactly, so that the colours BT.709 holds come out as they are.
    if (chroma >= 0.9 * sampled * lab.r) {
        const double da = lab.g / chroma, db = lab.b / chroma;
        const double edge = lab.r * refined_edge(da, db, sampled);
        if (chroma > edge) mapped = at_chroma(lab.r, da, db, edge);
    }
    return {std::max(mapped.r, 0.0), std::max(mapped.g, 0.0), std::max(mapped.b, 0.0)};
}
