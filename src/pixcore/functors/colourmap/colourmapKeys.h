#pragma once
// The key colours of the colour maps: key k of n as red, green and blue
// fractions of 0 .. 1.

#include "pixcore/cColormapFunctor.h"

#include <array>

namespace colourmapKeys {

typedef std::array<double, 3> Colour;

// The number of keys; "ColormapRGB" has its two base colours.
int countOf(cColormapFunctor::EColormap i_map);

// Key k of a fixed map (not "ColormapRGB").
Colour keyOf(cColormapFunctor::EColormap i_map, int i_k);

} // namespace colourmapKeys
