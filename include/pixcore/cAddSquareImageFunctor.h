#pragma once
// A running Float32 sum of img * img over calls, for UInt8, UInt16 and
// Float32 one-channel images. The sum restarts at 0 when the image's width,
// height or channel count changes; the pixel type may change without a
// restart.

#include "pixcore/pixcore_export.h"
#include "pixcore/cImg.h"
#include "pixcore/cImgFunctor.h"

class PIXCORE_EXPORT cAddSquareImageFunctor : public cImgFunctor
{
public:
    cAddSquareImageFunctor();
    cAddSquareImageFunctor(const cAddSquareImageFunctor&) = default;
    cAddSquareImageFunctor& operator=(const cAddSquareImageFunctor&) = default;
    ~cAddSquareImageFunctor() override;

    // Adds image * image and returns the sum, sharing its pixels; the next
    // call copies them first while the returned image still holds them.
    cImg operator()(const cImg& image);
    // Every pixel of the sum to 0, its size kept.
    void reset();

private:
    cImg accumulator;
};
