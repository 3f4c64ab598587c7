/*
 * Binds the inverse cosine transform to the same one-input station form as its forward
 * counterpart.
 */
#pragma once
// "ipp/image/linearTransformation/dctInv": the inverse of cDCTInvFunctor.

#include "pixcore/cDCTInvFunctor.h"
#include "pixcore/cFunctorStationT.h"
#include "pixcore/pixcore_export.h"

class PIXCORE_EXPORT cDCTInvStation : public cFunctorStationT<cDCTInvFunctor, cImg, cImg, void>
{
public:
    cDCTInvStation();
    ~cDCTInvStation() override;
};
