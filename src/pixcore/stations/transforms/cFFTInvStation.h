/*
 * Wraps the inverse FFT functor as a one-image station; the class adds neither ports nor settings.
 */
#pragma once
// "ipp/image/linearTransformation/fftInv": the inverse of cFFTInvFunctor.

#include "pixcore/cFFTInvFunctor.h"
#include "pixcore/cFunctorStationT.h"
#include "pixcore/pixcore_export.h"

class PIXCORE_EXPORT cFFTInvStation : public cFunctorStationT<cFFTInvFunctor, cImg, cImg, void>
{
public:
    cFFTInvStation();
    ~cFFTInvStation() override;
};
