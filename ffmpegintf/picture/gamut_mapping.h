// Gamut mapping of BT.2020 colours into BT.709, in the perceptual Oklab space.
//
// A colour BT.709 holds stays exactly as it is. A colour beyond it keeps its Oklab lightness and
// its hue, the hue as a viewer sees it, and gives up chroma until it reaches BT.709's edge: the
// most saturated BT.2020 colours come out as saturated as BT.709 allows at their own hue. (A soft
// knee that starts inside BT.709 would pale its own saturated colours: at 95 % of the edge the 75 %
// bars lose some 35 code levels in their zero components, at 99 % still 15, since the signal is
// steepest near black.) Oklab scales with the light (its cube roots make it homogeneous), so the
// mapping works on light of any brightness; the tone curve comes after it.
#pragma once

struct LinearRgb {
    double r, g, b;
};

// The same light in BT.709 primaries (components below 0 where BT.709 cannot hold it).
LinearRgb bt709_of_bt2020(const LinearRgb& bt2020);

// Linear BT.709 light, no component below 0, of linear BT.2020 light.
LinearRgb bt2020_into_bt709(const LinearRgb& bt2020);

// Oklab lightness, a and b of linear BT.709 light (components may be negative: colours outside
// BT.709 in its primaries).
LinearRgb oklab_of_bt709(const LinearRgb& light);

// Linear BT.709 light of Oklab lightness, a and b.
LinearRgb bt709_of_oklab(const LinearRgb& lab);
