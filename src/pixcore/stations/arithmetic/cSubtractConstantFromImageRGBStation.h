#pragma once
// "ipp/image/arithmetic/subtractConstantRGB": a new image of an RGB image
// minus a colour; a number on "value" is read as a packed colour 0xAARRGGBB
// (alpha ignored) and replaces it.

#include "pixcore/cSubtractConstantFromImageRGBFunctor.h"

#include "cConstantStationT.h"

#include "pixcore/pixcore_export.h"

class PIXCORE_EXPORT cSubtractConstantFromImageRGBStation : public cConstantStationT<cSubtractConstantFromImageRGBFunctor>
{
public:
    cSubtractConstantFromImageRGBStation();
    ~cSubtractConstantFromImageRGBStation() override;

    void process() override;

    // The opaque colour of the low 32 bits of the number taken toward zero;
    // numbers beyond 64 bits saturate first, NaN is 0.
    static QColor packedColour(double i_value);
};
