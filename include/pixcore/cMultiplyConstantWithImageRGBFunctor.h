#pragma once
// Multiplies the red, green and blue channels of an RGB24 or RGB32 image by
// "constantRed", "constantGreen" and "constantBlue", saturating; the fourth
// channel of RGB32 stays. The constants keep their binary fraction digits
// up to one shared exponent (at most 7 on RGB32).

#include "pixcore/pixcore_export.h"
#include "pixcore/cImgFunctor.h"

class PIXCORE_EXPORT cMultiplyConstantWithImageRGBFunctor : public cImgFunctor
{
public:
    cMultiplyConstantWithImageRGBFunctor();
    cMultiplyConstantWithImageRGBFunctor(const cMultiplyConstantWithImageRGBFunctor&) = default;
    cMultiplyConstantWithImageRGBFunctor& operator=(const cMultiplyConstantWithImageRGBFunctor&) = default;
    ~cMultiplyConstantWithImageRGBFunctor() override;

    void refreshParams(cObj* params) override;

    // In place; shared pixels are copied first.
    void operator()(cImg& image) const;
    // Into a new image of the source's type and size.
    cImg operator()(const cImg& source) const;

    double constantRed = 1.0;
    double constantGreen = 1.0;
    double constantBlue = 1.0;
};
