// Entry points of the look-up table family.
#include "lut.h"

#include <ipp/ippi.h>

using namespace ippkit;

// Maps pixels through look-up tables held in a spec that the caller allocates. The order of calls
// is fixed: ask for the spec's size, fill the spec with the Init entry for the pixel type, then
// apply it to images. The entries only forward to the lut templates and return their status, and
// the spec is the one thing that carries the tables from Init to the later calls.
IppStatus ippiLUT_GetSize(IppiInterpolationType interpolation, IppDataType dataType, IppChannels channels, IppiSize roi,
                          const int nLevels[], int* pSpecSize)
{
    return lutGetSize(interpolation, dataType, channels, roi, nLevels, pSpecSize);
}

// Levels and values are Ipp32s for the integer pixel types, so the three integer Init entries
// share lutInitInt and differ only in its template argument. pValues and pLevels hold one table
// pointer per channel, and nLevels one length per channel.
IppStatus ippiLUT_Init_8u(IppiInterpolationType interpolation, IppChannels channels, IppiSize roi, const Ipp32s* pValues[],
                          const Ipp32s* pLevels[], int nLevels[], IppiLUT_Spec* pSpec)
{
    return lutInitInt<Ipp8u>(interpolation, channels, roi, pValues, pLevels, nLevels, pSpec);
}

IppStatus ippiLUT_Init_16u(IppiInterpolationType interpolation, IppChannels channels, IppiSize roi, const Ipp32s* pValues[],
                           const Ipp32s* pLevels[], int nLevels[], IppiLUT_Spec* pSpec)
{
    return lutInitInt<Ipp16u>(interpolation, channels, roi, pValues, pLevels, nLevels, pSpec);
}

IppStatus ippiLUT_Init_16s(IppiInterpolationType interpolation, IppChannels channels, IppiSize roi, const Ipp32s* pValues[],
                           const Ipp32s* pLevels[], int nLevels[], IppiLUT_Spec* pSpec)
{
    return lutInitInt<Ipp16s>(interpolation, channels, roi, pValues, pLevels, nLevels, pSpec);
}

// Float tables have Ipp32f levels and values, hence a separate function instead of another
// lutInitInt instance.
IppStatus ippiLUT_Init_32f(IppiInterpolationType interpolation, IppChannels channels, IppiSize roi, const Ipp32f* pValues[],
                           const Ipp32f* pLevels[], int nLevels[], IppiLUT_Spec* pSpec)
{
    return lutInit32f(interpolation, channels, roi, pValues, pLevels, nLevels, pSpec);
}

// The spec must have been initialised for 8u and for the channel count in the name.
IppStatus ippiLUT_8u_C1R(const Ipp8u* s, int ss, Ipp8u* d, int ds, IppiSize roi, IppiLUT_Spec* spec) { return lut8u<1>(s, ss, d, ds, roi, spec); }
IppStatus ippiLUT_8u_C3R(const Ipp8u* s, int ss, Ipp8u* d, int ds, IppiSize roi, IppiLUT_Spec* spec) { return lut8u<3>(s, ss, d, ds, roi, spec); }
IppStatus ippiLUT_8u_C4R(const Ipp8u* s, int ss, Ipp8u* d, int ds, IppiSize roi, IppiLUT_Spec* spec) { return lut8u<4>(s, ss, d, ds, roi, spec); }
// Source and destination are the same memory, which works for a table because each output depends
// only on the pixel it replaces.
IppStatus ippiLUT_8u_C1IR(Ipp8u* p, int step, IppiSize roi, IppiLUT_Spec* spec) { return lut8u<1>(p, step, p, step, roi, spec); }
IppStatus ippiLUT_8u_C3IR(Ipp8u* p, int step, IppiSize roi, IppiLUT_Spec* spec) { return lut8u<3>(p, step, p, step, roi, spec); }
IppStatus ippiLUT_8u_C4IR(Ipp8u* p, int step, IppiSize roi, IppiLUT_Spec* spec) { return lut8u<4>(p, step, p, step, roi, spec); }
// The 16-bit and float entries exist for one channel only, so their kernels take no channel
// argument.
IppStatus ippiLUT_16u_C1R(const Ipp16u* s, int ss, Ipp16u* d, int ds, IppiSize roi, IppiLUT_Spec* spec) { return lut16<Ipp16u>(s, ss, d, ds, roi, spec); }
IppStatus ippiLUT_16u_C1IR(Ipp16u* p, int step, IppiSize roi, IppiLUT_Spec* spec) { return lut16<Ipp16u>(p, step, p, step, roi, spec); }
IppStatus ippiLUT_16s_C1R(const Ipp16s* s, int ss, Ipp16s* d, int ds, IppiSize roi, IppiLUT_Spec* spec) { return lut16<Ipp16s>(s, ss, d, ds, roi, spec); }
IppStatus ippiLUT_16s_C1IR(Ipp16s* p, int step, IppiSize roi, IppiLUT_Spec* spec) { return lut16<Ipp16s>(p, step, p, step, roi, spec); }
IppStatus ippiLUT_32f_C1R(const Ipp32f* s, int ss, Ipp32f* d, int ds, IppiSize roi, IppiLUT_Spec* spec) { return lut32f(s, ss, d, ds, roi, spec); }
IppStatus ippiLUT_32f_C1IR(Ipp32f* p, int step, IppiSize roi, IppiLUT_Spec* spec) { return lut32f(p, step, p, step, roi, spec); }
