#pragma once
// Multiplies every value of a one-channel UInt8, UInt16, SInt16 or Float32
// image by "constant"; the integer types saturate at their limits.

#include "pixcore/pixcore_export.h"
#include "pixcore/cImgFunctor.h"

class PIXCORE_EXPORT cMultiplyConstantWithImageFunctor : public cImgFunctor
{
public:
    cMultiplyConstantWithImageFunctor();

    void refreshParams(cObj* params) override;

    // In place; shared pixels are copied first.
    void operator()(cImg& image) const;
    // Into a new image of the source's type and size.
    cImg operator()(const cImg& source) const;

    float constant = 1.0f;

private:
    void check(const cImg& image) const;
};
