#pragma once
// Divides every value of a one-channel UInt8, UInt16, SInt16 or Float32
// image by "constant", or the channels of an RGB24 or RGB32 image by
// "constantRed", "constantGreen" and "constantBlue" (the fourth channel
// stays). Integer pixels keep the constant's binary fraction digits in the
// divisor and undo them with the kit's scale factor; divisors saturate into
// the pixel type, and a divisor 0 throws the kit's division-by-zero text.

#include "pixcore/pixcore_export.h"
#include "pixcore/cImgFunctor.h"

class PIXCORE_EXPORT cDivideImageByConstantFunctor : public cImgFunctor
{
public:
    cDivideImageByConstantFunctor();
    cDivideImageByConstantFunctor(const cDivideImageByConstantFunctor&) = default;
    cDivideImageByConstantFunctor& operator=(const cDivideImageByConstantFunctor&) = default;
    ~cDivideImageByConstantFunctor() override;

    void refreshParams(cObj* params) override;

    // In place; shared pixels are copied first.
    void operator()(cImg& image) const;
    // Into a new image of the source's type and size.
    cImg operator()(const cImg& source) const;

    double constant = 1.0;
    double constantRed = 1.0;
    double constantGreen = 1.0;
    double constantBlue = 1.0;
};
