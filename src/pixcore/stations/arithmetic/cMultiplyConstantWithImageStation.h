#pragma once
// "ipp/image/arithmetic/multiplyConstant": a new image of the input times a
// constant.

#include "pixcore/cMultiplyConstantWithImageFunctor.h"

#include "cConstantStationT.h"

#include "pixcore/pixcore_export.h"

class PIXCORE_EXPORT cMultiplyConstantWithImageStation : public cConstantStationT<cMultiplyConstantWithImageFunctor>
{
public:
    cMultiplyConstantWithImageStation();
    ~cMultiplyConstantWithImageStation() override;

    void process() override;
};
