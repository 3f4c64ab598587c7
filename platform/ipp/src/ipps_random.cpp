// Entry points of the random generator family.
#include <ipp/ipps.h>

#include "random.h"

using namespace ippkit;

// Gives the random generators their C entry points, each a single call into a template from
// random.h, so argument checks and arithmetic belong there. A caller asks GetSize for the byte
// count, provides a buffer of that size, passes it to Init with the distribution's parameters and
// a seed, and then draws samples from it. The state is the only thing that links these calls, and
// its type carries both the sample type and the distribution.
IppStatus ippsRandUniformGetSize_8u(int* pRandUniStateSize) { return stateSize<IppsRandUniState_8u>(pRandUniStateSize); }
IppStatus ippsRandUniformGetSize_16s(int* pRandUniStateSize) { return stateSize<IppsRandUniState_16s>(pRandUniStateSize); }
IppStatus ippsRandUniformGetSize_32f(int* pRandUniStateSize) { return stateSize<IppsRandUniState_32f>(pRandUniStateSize); }
IppStatus ippsRandUniformInit_8u(IppsRandUniState_8u* pRandUniState, Ipp8u low, Ipp8u high, unsigned int seed) { return initUniform(pRandUniState, low, high, seed); }
IppStatus ippsRandUniformInit_16s(IppsRandUniState_16s* pRandUniState, Ipp16s low, Ipp16s high, unsigned int seed) { return initUniform(pRandUniState, low, high, seed); }
IppStatus ippsRandUniformInit_32f(IppsRandUniState_32f* pRandUniState, Ipp32f low, Ipp32f high, unsigned int seed) { return initUniform(pRandUniState, low, high, seed); }
// The uniform and Gaussian forms call the same generate; only the type of the state pointer tells
// them apart, so each distribution needs its own state type.
IppStatus ippsRandUniform_8u(Ipp8u* pDst, int len, IppsRandUniState_8u* pRandUniState) { return generate(pDst, len, pRandUniState); }
IppStatus ippsRandUniform_16s(Ipp16s* pDst, int len, IppsRandUniState_16s* pRandUniState) { return generate(pDst, len, pRandUniState); }
IppStatus ippsRandUniform_32f(Ipp32f* pDst, int len, IppsRandUniState_32f* pRandUniState) { return generate(pDst, len, pRandUniState); }

// The state type is spelled out because the int* argument gives the compiler nothing to deduce it
// from; Init and the generating calls deduce it from their state pointer.
IppStatus ippsRandGaussGetSize_8u(int* pRandGaussStateSize) { return stateSize<IppsRandGaussState_8u>(pRandGaussStateSize); }
IppStatus ippsRandGaussGetSize_16s(int* pRandGaussStateSize) { return stateSize<IppsRandGaussState_16s>(pRandGaussStateSize); }
IppStatus ippsRandGaussGetSize_32f(int* pRandGaussStateSize) { return stateSize<IppsRandGaussState_32f>(pRandGaussStateSize); }
// Mean and deviation have the sample's type, so a fractional spread such as 0.5 can be asked for
// only through the 32f form.
IppStatus ippsRandGaussInit_8u(IppsRandGaussState_8u* pRandGaussState, Ipp8u mean, Ipp8u stdDev, unsigned int seed) { return initGauss(pRandGaussState, mean, stdDev, seed); }
IppStatus ippsRandGaussInit_16s(IppsRandGaussState_16s* pRandGaussState, Ipp16s mean, Ipp16s stdDev, unsigned int seed) { return initGauss(pRandGaussState, mean, stdDev, seed); }
IppStatus ippsRandGaussInit_32f(IppsRandGaussState_32f* pRandGaussState, Ipp32f mean, Ipp32f stdDev, unsigned int seed) { return initGauss(pRandGaussState, mean, stdDev, seed); }
IppStatus ippsRandGauss_8u(Ipp8u* pDst, int len, IppsRandGaussState_8u* pRandGaussState) { return generate(pDst, len, pRandGaussState); }
IppStatus ippsRandGauss_16s(Ipp16s* pDst, int len, IppsRandGaussState_16s* pRandGaussState) { return generate(pDst, len, pRandGaussState); }
IppStatus ippsRandGauss_32f(Ipp32f* pDst, int len, IppsRandGaussState_32f* pRandGaussState) { return generate(pDst, len, pRandGaussState); }
