// Entry points of the uniform histogram family.
#include "histogram.h"

#include <ipp/ippi.h>

using namespace ippkit;

// Each entry point hands its arguments on unchanged, in the same order, to a hist function and
// returns that function's status as is, so no argument is checked at this level. The size query
// reports the bytes for spec and buffer, the init call then takes the spec for writing, and the
// level query and the histogram calls take it as const.
IppStatus ippiHistogramGetBufferSize(IppDataType dataType, IppiSize roi, const int nLevels[], int numChannels, int uniform,
                                     int* pSpecSize, int* pBufferSize)
{
    return histGetBufferSize(dataType, roi, nLevels, numChannels, uniform, pSpecSize, pBufferSize);
}

IppStatus ippiHistogramUniformInit(IppDataType dataType, Ipp32f lowerLevel[], Ipp32f upperLevel[], int nLevels[],
                                   int numChannels, IppiHistogramSpec* pSpec)
{
    return histUniformInit(dataType, lowerLevel, upperLevel, nLevels, numChannels, pSpec);
}

IppStatus ippiHistogramGetLevels(const IppiHistogramSpec* pSpec, Ipp32f* pLevels[]) { return histGetLevels(pSpec, pLevels); }

// The integer variants share one template. The explicit argument gives it the pixel type, as no
// IppDataType is passed here.
IppStatus ippiHistogram_8u_C1R(const Ipp8u* p, int step, IppiSize roi, Ipp32u* h, const IppiHistogramSpec* spec, Ipp8u* buf) { return histInt<Ipp8u>(p, step, roi, h, spec, buf); }
IppStatus ippiHistogram_16u_C1R(const Ipp16u* p, int step, IppiSize roi, Ipp32u* h, const IppiHistogramSpec* spec, Ipp8u* buf) { return histInt<Ipp16u>(p, step, roi, h, spec, buf); }
IppStatus ippiHistogram_16s_C1R(const Ipp16s* p, int step, IppiSize roi, Ipp32u* h, const IppiHistogramSpec* spec, Ipp8u* buf) { return histInt<Ipp16s>(p, step, roi, h, spec, buf); }
// Float pixels go to a function of their own instead of histInt, with the same arguments in the
// same order.
IppStatus ippiHistogram_32f_C1R(const Ipp32f* p, int step, IppiSize roi, Ipp32u* h, const IppiHistogramSpec* spec, Ipp8u* buf) { return hist32fAnyGrid(p, step, roi, h, spec, buf); }
