// Entry points of the look-up table family.
#include "lut.h"

#include <ipp/ippi.h>

using namespace ippkit;

IppStatus ippiLUT_GetSize(IppiInterpolationType interpolation, IppDataType dataType, IppChannels channels, IppiSize roi,
                          const int nLevels[], int* pSpecSize)
{
    return lutGetSize(interpolation, dataType, channels, roi, nLevels, pSpecSize);
}

IppStatus ippiLUT_Init_8u(IppiInterpolationType interpolation, IppChannels channels, IppiSize roi, const Ipp32s* pValues[],
                          const Ipp32s* pLevels[], int nLevels[], IppiLUT_Spec* pSpec)
{
    return lutInit(interpolation, channels, roi, pValues, pLevels, nLevels, pSpec);
}

IppStatus ippiLUT_8u_C1IR(Ipp8u* p, int step, IppiSize roi, IppiLUT_Spec* spec) { return lutApply<1>(p, step, roi, spec); }
IppStatus ippiLUT_8u_C3IR(Ipp8u* p, int step, IppiSize roi, IppiLUT_Spec* spec) { return lutApply<3>(p, step, roi, spec); }
IppStatus ippiLUT_8u_C4IR(Ipp8u* p, int step, IppiSize roi, IppiLUT_Spec* spec) { return lutApply<4>(p, step, roi, spec); }
