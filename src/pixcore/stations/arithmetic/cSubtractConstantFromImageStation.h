#pragma once
// "ipp/image/arithmetic/subtractConstant": a new image of the input minus a
// constant.

#include "pixcore/cSubtractConstantFromImageFunctor.h"

#include "cConstantStationT.h"

#include "pixcore/pixcore_export.h"

class PIXCORE_EXPORT cSubtractConstantFromImageStation : public cConstantStationT<cSubtractConstantFromImageFunctor>
{
public:
    cSubtractConstantFromImageStation();
    ~cSubtractConstantFromImageStation() override;

    void process() override;
};
