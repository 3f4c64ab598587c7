#pragma once
// "ipp/image/thresholdCompare/compareConstant": the mask of the image against "constant" or the number
// arriving on "constant", through cCompareConstantFunctor.

#include "pixcore/cCompareConstantFunctor.h"

#include "cCompareConstantStationT.h"

#include "pixcore/pixcore_export.h"

class PIXCORE_EXPORT cCompareConstantStation : public cCompareConstantStationT<cCompareConstantFunctor>
{
public:
    cCompareConstantStation();
    ~cCompareConstantStation() override;
};
