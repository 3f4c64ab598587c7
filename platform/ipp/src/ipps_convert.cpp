// Entry point of the vector conversion: float to scaled 32-bit integers.
#include "checks.h"
#include "offgrid.h"

#include <ipp/ipps.h>

#include <cmath>

using namespace ippkit;

namespace {

// In double: a float times a power of two is exact, so only the rounding
// and the saturation decide the result.
Ipp32s toInt32(Ipp32f v, double scale, IppRoundMode mode)
{
    const double x = double(v) * scale;
    if (mode == ippRndZero)
        return roundSaturate<Ipp32s>(std::trunc(x));
    if (mode == ippRndFinancial)
        return roundSaturate<Ipp32s>(std::round(x));
    return roundSaturate<Ipp32s>(x);
}

} // namespace

// Elements are read and written as bytes: the vectors may start off the
// element grid.
IppStatus ippsConvert_32f32s_Sfs(const Ipp32f* pSrc, Ipp32s* pDst, int len, IppRoundMode rndMode, int scaleFactor)
{
    if (IppStatus st = checkArgs(len, pSrc, pDst))
        return st;
    if (rndMode != ippRndZero && rndMode != ippRndNear && rndMode != ippRndFinancial && rndMode != ippRndHintAccurate)
        return ippStsBadArgErr;
    const double scale = std::ldexp(1.0, -scaleFactor);
    for (int i = 0; i < len; ++i)
        storeElement(pDst + i, toInt32(loadElement(pSrc + i), scale, rndMode));
    return ippStsNoErr;
}
