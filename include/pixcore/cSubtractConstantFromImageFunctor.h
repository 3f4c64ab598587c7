#pragma once
// Subtracts "constant" from every value of a one-channel UInt8, UInt16,
// SInt16 or Float32 image, or from the three colour channels of an RGB24 or
// RGB32 image (the fourth stays). Integer pixels take the constant toward
// zero and saturate; a negative constant on unsigned pixels adds its magnitude.

#include "pixcore/pixcore_export.h"
#include "pixcore/cImgFunctor.h"

class PIXCORE_EXPORT cSubtractConstantFromImageFunctor : public cImgFunctor
{
public:
    cSubtractConstantFromImageFunctor();
    cSubtractConstantFromImageFunctor(const cSubtractConstantFromImageFunctor&) = default;
    cSubtractConstantFromImageFunctor& operator=(const cSubtractConstantFromImageFunctor&) = default;
    ~cSubtractConstantFromImageFunctor() override;

    void refreshParams(cObj* params) override;

    // In place; shared pixels are copied first.
    void operator()(cImg& image) const;
    // Into a new image of the source's type and size.
    cImg operator()(const cImg& source) const;

    double constant = 0.0;
};
