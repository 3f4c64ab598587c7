#pragma once
// "ipp/image/arithmetic/multiplyConstantRGB": a new image of an RGB image
// times one constant per colour; numbers on "red", "green" and "blue"
// replace them.

#include "pixcore/cMultiplyConstantWithImageRGBFunctor.h"

#include "cConstantStationT.h"

#include "pixcore/pixcore_export.h"

class PIXCORE_EXPORT cMultiplyConstantWithImageRGBStation
    : public cConstantStationT<cMultiplyConstantWithImageRGBFunctor, double, double, double>
{
public:
    cMultiplyConstantWithImageRGBStation();
    ~cMultiplyConstantWithImageRGBStation() override;

    void process() override;
};
