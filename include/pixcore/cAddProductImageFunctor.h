#pragma once
// A running Float32 sum of img1 * img2 over calls, for UInt8, UInt16 and
// Float32 one-channel pairs of one kind. The sum restarts at 0 when the
// images' width, height or channel count changes; the pixel type may change
// without a restart.

#include "pixcore/pixcore_export.h"
#include "pixcore/cImg.h"
#include "pixcore/cImgFunctor.h"

class PIXCORE_EXPORT cAddProductImageFunctor : public cImgFunctor
{
public:
    cAddProductImageFunctor();
    cAddProductImageFunctor(const cAddProductImageFunctor&) = default;
    cAddProductImageFunctor& operator=(const cAddProductImageFunctor&) = default;
    ~cAddProductImageFunctor() override;

    // Adds first * second and returns the sum, sharing its pixels; the next
    // call copies them first while the returned image still holds them.
    cImg operator()(const cImg& first, const cImg& second);
    // Every pixel of the sum to 0, its size kept.
    void reset();

private:
    cImg accumulator;
};
