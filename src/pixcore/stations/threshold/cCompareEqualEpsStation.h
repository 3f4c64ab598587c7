#pragma once
// "ipp/image/thresholdCompare/compareEqualEps": the mask of img1 equal to img2 within epsilon, through cCompareEqualEpsFunctor.

#include "pixcore/cCompareEqualEpsFunctor.h"
#include "pixcore/cFunctorStationT.h"
#include "pixcore/pixcore_export.h"

class PIXCORE_EXPORT cCompareEqualEpsStation : public cFunctorStationT<cCompareEqualEpsFunctor, cImg, cImg, cImg>
{
public:
    cCompareEqualEpsStation();
    ~cCompareEqualEpsStation() override;
};
