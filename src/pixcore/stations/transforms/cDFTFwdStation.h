/*
 * Wraps the forward Fourier functor as a station taking one image and giving one, with no added
 * state.
 */
#pragma once
// "ipp/image/linearTransformation/dftFwd": the spectrum of cDFTFwdFunctor.

#include "pixcore/cDFTFwdFunctor.h"
#include "pixcore/cFunctorStationT.h"
#include "pixcore/pixcore_export.h"

class PIXCORE_EXPORT cDFTFwdStation : public cFunctorStationT<cDFTFwdFunctor, cImg, cImg, void>
{
public:
    cDFTFwdStation();
    ~cDFTFwdStation() override;
};
