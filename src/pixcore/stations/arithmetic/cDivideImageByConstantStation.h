#pragma once
// "ipp/image/arithmetic/divideConstant": a new image of the input divided by
// a constant, or by one constant per colour channel.

#include "pixcore/cDivideImageByConstantFunctor.h"

#include "cConstantStationT.h"

#include "pixcore/pixcore_export.h"

class PIXCORE_EXPORT cDivideImageByConstantStation : public cConstantStationT<cDivideImageByConstantFunctor>
{
public:
    cDivideImageByConstantStation();
    ~cDivideImageByConstantStation() override;

    void process() override;
};
