/*
 * Wraps the inverse Fourier functor with the same port layout as the forward station.
 */
#pragma once
// "ipp/image/linearTransformation/dftInv": the inverse of cDFTInvFunctor.

#include "pixcore/cDFTInvFunctor.h"
#include "pixcore/cFunctorStationT.h"
#include "pixcore/pixcore_export.h"

class PIXCORE_EXPORT cDFTInvStation : public cFunctorStationT<cDFTInvFunctor, cImg, cImg, void>
{
public:
    cDFTInvStation();
    ~cDFTInvStation() override;
};
