/*
 * Wraps the forward FFT functor as a one-image station, with the same port names as the DFT
 * stations.
 */
#pragma once
// "ipp/image/linearTransformation/fftFwd": the spectrum of cFFTFwdFunctor.

#include "pixcore/cFFTFwdFunctor.h"
#include "pixcore/cFunctorStationT.h"
#include "pixcore/pixcore_export.h"

class PIXCORE_EXPORT cFFTFwdStation : public cFunctorStationT<cFFTFwdFunctor, cImg, cImg, void>
{
public:
    cFFTFwdStation();
    ~cFFTFwdStation() override;
};
