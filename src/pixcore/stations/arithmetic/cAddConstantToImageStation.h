#pragma once
// "ipp/image/arithmetic/addConstant": adds a constant to an image in its own
// buffer (or a shared copy of it) and sends that buffer on.

#include "pixcore/cAddConstantToImageFunctor.h"

#include "cConstantStationT.h"

#include "pixcore/pixcore_export.h"

class PIXCORE_EXPORT cAddConstantToImageStation : public cConstantStationT<cAddConstantToImageFunctor>
{
public:
    cAddConstantToImageStation();
    ~cAddConstantToImageStation() override;

    void process() override;
};
