#pragma once
// "ipp/image/arithmetic/addConstantRGB": adds a colour to an RGB image in its
// own buffer (or a shared copy of it); a colour on "value" replaces it.

#include "pixcore/cAddConstantToImageRGBFunctor.h"

#include "cConstantStationT.h"

#include "pixcore/cColourPorts.h"
#include "pixcore/pixcore_export.h"

class PIXCORE_EXPORT cAddConstantToImageRGBStation : public cConstantStationT<cAddConstantToImageRGBFunctor, QColor>
{
public:
    cAddConstantToImageRGBStation();
    ~cAddConstantToImageRGBStation() override;

    void process() override;
};
