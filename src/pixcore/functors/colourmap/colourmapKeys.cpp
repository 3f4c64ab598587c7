/*
 * Computes the key colours of the fixed colour maps from piecewise formulas in the key number k.
 * keyOf passes k to unclamped, which picks the formula, and then limits each channel to 0 .. 1.
 * The divisors belong to the counts in countOf: a map of 64 keys runs over k = 0 .. 63, so
 * changing a count means changing its formula too.
 */
#include "colourmapKeys.h"

#include <algorithm>
#include <cmath>

namespace colourmapKeys {

namespace {

double clamp01(double i_v) { return std::min(1.0, std::max(0.0, i_v)); }

// k is a double so that k / 72 is not an integer division. Each channel changes slope at its own
// key, and all three reach 1 at k = 63: red is (693 - 189) / 504.
Colour bone(double k)
{
    const double r = k <= 47 ? k / 72 : (11 * k - 189) / 504;
    const double g = k <= 23 ? k / 72 : (k <= 47 ? (29 * k - 189) / 1512 : (k + 9) / 72);
    const double b = k <= 23 ? 29 * k / 1512 : (k + 9) / 72;
    return {r, g, b};
}

// Three tents a quarter of the range apart, which rely on the clamp in keyOf. Key 0 gives -1.5,
// -0.5, 0.5 and so a dark blue; key 255 gives 0.5, -0.5, -1.5 and so a dark red.
Colour jet(double k)
{
    return {1.5 - std::fabs(4 * k / 255 - 3), 1.5 - std::fabs(4 * k / 255 - 2), 1.5 - std::fabs(4 * k / 255 - 1)};
}

Colour rainbow(double k)
{
    const double r = k <= 25 ? 1 : (k <= 37 ? (189 - 5 * k) / 63 : (k <= 50 ? 0 : (10 * k - 504) / 189));
    const double g = k <= 25 ? 5 * k / 126 : (k <= 37 ? 1 : (k <= 50 ? (252 - 5 * k) / 63 : 0));
    const double b = k <= 37 ? 0 : (k <= 50 ? (5 * k - 189) / 63 : 1);
    return {r, g, b};
}

Colour ocean(double k) { return {k <= 42 ? 0 : (k - 42) / 21, k <= 21 ? 0 : (k - 21) / 42, k / 63}; }

// Goes once round the hues: red at k = 0, green at 21, blue at 42 and red again at 63.
Colour hsv(double k)
{
    const double r = k <= 10 ? 1 : (k <= 21 ? (42 - 2 * k) / 21 : (k <= 41 ? 0 : (k <= 52 ? (2 * k - 84) / 21 : 1)));
    const double g = k <= 10 ? 2 * k / 21 : (k <= 31 ? 1 : (k <= 42 ? (84 - 2 * k) / 21 : 0));
    const double b = k <= 21 ? 0 : (k <= 31 ? (2 * k - 42) / 21 : (k <= 52 ? 1 : (126 - 2 * k) / 21));
    return {r, g, b};
}

// The branch limits keep the roots real: (2 * k - 27) starts at k = 24 with 21, and (2 * k - 63)
// at k = 48 with 33.
Colour pink(double k)
{
    const double r = k <= 23 ? std::sqrt(2 * k / 81) : std::sqrt((2 * k + 63) / 189);
    const double g = k <= 23 ? std::sqrt(2 * k / 189) : (k <= 47 ? std::sqrt((2 * k - 27) / 81) : std::sqrt((2 * k + 63) / 189));
    const double b = k <= 47 ? std::sqrt(2 * k / 189) : std::sqrt((2 * k - 63) / 63);
    return {r, g, b};
}

// The channels rise one after the other, red, then green, then blue, from black at k = 0 to white
// at k = 63.
Colour hot(double k)
{
    const double r = k <= 25 ? 5 * k / 126 : 1;
    const double g = k <= 25 ? 0 : (k <= 50 ? (5 * k - 126) / 126 : 1);
    const double b = k <= 50 ? 0 : (5 * k - 252) / 63;
    return {r, g, b};
}

Colour unclamped(cColormapFunctor::EColormap i_map, double k)
{
    switch (i_map) {
    case cColormapFunctor::ColormapBone: return bone(k);
    case cColormapFunctor::ColormapJet: return jet(k);
    case cColormapFunctor::ColormapWinter: return {0, k / 10, 1 - k / 20};
    case cColormapFunctor::ColormapRainbow: return rainbow(k);
    case cColormapFunctor::ColormapOcean: return ocean(k);
    case cColormapFunctor::ColormapSummer: return {k / 63, 0.5 + k / 126, 0.4};
    case cColormapFunctor::ColormapSpring: return {1, k / 63, 1 - k / 63};
    case cColormapFunctor::ColormapCool: return {k / 63, 1 - k / 63, 1};
    case cColormapFunctor::ColormapHsv: return hsv(k);
    case cColormapFunctor::ColormapPink: return pink(k);
    case cColormapFunctor::ColormapHot: return hot(k);
    // ColormapRGB would end up here as well, so callers must take its colours from the base
    // colours instead.
    default: return {1, k / 63, 0}; // autumn
    }
}

} // namespace

int countOf(cColormapFunctor::EColormap i_map)
{
    // The 11 winter keys match k / 10, which reaches 1 at key 10.
    switch (i_map) {
    case cColormapFunctor::ColormapJet: return 256;
    case cColormapFunctor::ColormapWinter: return 11;
    case cColormapFunctor::ColormapRGB: return 2;
    default: return 64;
    }
}

Colour keyOf(cColormapFunctor::EColormap i_map, int i_k)
{
    const Colour c = unclamped(i_map, double(i_k));
    return {clamp01(c[0]), clamp01(c[1]), clamp01(c[2])};
}

} // namespace colourmapKeys
