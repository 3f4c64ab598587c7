#pragma once
// "ipp/image/thresholdCompare/compare": the mask of img1 compared with img2, through cCompareFunctor.

#include "pixcore/cCompareFunctor.h"
#include "pixcore/cFunctorStationT.h"
#include "pixcore/pixcore_export.h"

class PIXCORE_EXPORT cCompareStation : public cFunctorStationT<cCompareFunctor, cImg, cImg, cImg>
{
public:
    cCompareStation();
    ~cCompareStation() override;
};
