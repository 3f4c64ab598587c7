#pragma once
// How many binary fraction digits of a real constant an integer constant of
// b bits keeps: the scaled integer primitives take trunc(2^p * x) with the
// scale factor p (multiply) or -p (divide). An integer or a negative x gives
// 0; digits are added while 2^(p+1) * x stays below 2^b.

#include "pixcore/pixcore_export.h"

PIXCORE_EXPORT int scaleExponent(double i_value, int i_bits);
