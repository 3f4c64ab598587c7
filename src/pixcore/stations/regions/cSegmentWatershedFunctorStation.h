#pragma once
// "ipp/image/segmentation/watershed": "img" (source) and "marker" through
// cSegmentWatershedFunctor; the labelled marker on "marker".

#include "pixcore/cSegmentWatershedFunctor.h"
#include "pixcore/cFunctorStationT.h"
#include "pixcore/pixcore_export.h"

class PIXCORE_EXPORT cSegmentWatershedFunctorStation : public cFunctorStationT<cSegmentWatershedFunctor, cImg, cImg, cImg>
{
public:
    cSegmentWatershedFunctorStation();
    ~cSegmentWatershedFunctorStation() override;
};
