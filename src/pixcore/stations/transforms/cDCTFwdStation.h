/*
 * Binds the forward cosine transform to the one-input station form, which void as last template
 * argument selects.
 */
#pragma once
// "ipp/image/linearTransformation/dctFwd": the cosine transform of cDCTFwdFunctor.

#include "pixcore/cDCTFwdFunctor.h"
#include "pixcore/cFunctorStationT.h"
#include "pixcore/pixcore_export.h"

class PIXCORE_EXPORT cDCTFwdStation : public cFunctorStationT<cDCTFwdFunctor, cImg, cImg, void>
{
public:
    cDCTFwdStation();
    ~cDCTFwdStation() override;
};
