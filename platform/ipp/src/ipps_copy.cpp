// Entry point of the vector copy.
#include "checks.h"

#include <ipp/ipps.h>

#include <cstring>

using namespace ippkit;

// Checks length and pointers, then moves the floats' bytes with memmove, so overlapping source and
// destination still copy correctly.
IppStatus ippsCopy_32f(const Ipp32f* pSrc, Ipp32f* pDst, int len)
{
    if (IppStatus st = checkArgs(len, pSrc, pDst))
        return st;
    std::memmove(pDst, pSrc, sizeof(Ipp32f) * static_cast<std::size_t>(len));
    return ippStsNoErr;
}
