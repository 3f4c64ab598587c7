#pragma once
// "ipp/image/segmentation/gradient": "img" (source) and "marker" through
// cSegmentGradientFunctor; the labelled marker on "marker".

#include "pixcore/cSegmentGradientFunctor.h"
#include "pixcore/cFunctorStationT.h"
#include "pixcore/pixcore_export.h"

class PIXCORE_EXPORT cSegmentGradientFunctorStation : public cFunctorStationT<cSegmentGradientFunctor, cImg, cImg, cImg>
{
public:
    cSegmentGradientFunctorStation();
    ~cSegmentGradientFunctorStation() override;
};
