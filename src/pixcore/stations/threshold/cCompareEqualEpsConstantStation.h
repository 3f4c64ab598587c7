#pragma once
// "ipp/image/thresholdCompare/compareEqualEpsConstant": the mask of the image against "constant" or the number
// arriving on "constant", through cCompareEqualEpsConstantFunctor.

#include "pixcore/cCompareEqualEpsConstantFunctor.h"

#include "cCompareConstantStationT.h"

#include "pixcore/pixcore_export.h"

class PIXCORE_EXPORT cCompareEqualEpsConstantStation : public cCompareConstantStationT<cCompareEqualEpsConstantFunctor>
{
public:
    cCompareEqualEpsConstantStation();
    ~cCompareEqualEpsConstantStation() override;
};
