#pragma once
// Adds "constant" to every value of a one-channel UInt8, UInt16, SInt16 or
// Float32 image. Integer pixels take the constant toward zero and saturate;
// a negative constant on unsigned pixels subtracts its magnitude.

#include "pixcore/pixcore_export.h"
#include "pixcore/cImgFunctor.h"

class PIXCORE_EXPORT cAddConstantToImageFunctor : public cImgFunctor
{
public:
    cAddConstantToImageFunctor();
    cAddConstantToImageFunctor(const cAddConstantToImageFunctor&) = default;
    cAddConstantToImageFunctor& operator=(const cAddConstantToImageFunctor&) = default;
    ~cAddConstantToImageFunctor() override;

    void refreshParams(cObj* params) override;

    // In place; shared pixels are copied first.
    void operator()(cImg& image) const;
    // Into a new image of the source's type and size.
    cImg operator()(const cImg& source) const;

    float constant = 0.0f;
};
