#pragma once
// img1 * img2, pixel by pixel, for two images of one type, channel count and
// layout: UInt8, UInt16, SInt16, Float32, RGB24, RGB32. On integer pixels the
// products saturate.

#include "pixcore/pixcore_export.h"
#include "pixcore/cImgFunctor.h"

class PIXCORE_EXPORT cMultiplyImagesFunctor : public cImgFunctor
{
public:
    cMultiplyImagesFunctor();
    cMultiplyImagesFunctor(const cMultiplyImagesFunctor&) = default;
    cMultiplyImagesFunctor& operator=(const cMultiplyImagesFunctor&) = default;
    ~cMultiplyImagesFunctor() override;

    // A new image of the first's type and size, without the inputs' names
    // or attributes.
    cImg operator()(const cImg& first, const cImg& second) const;
    // Into second, whose shared pixels are copied first.
    void operator()(const cImg& first, cImg& second) const;
};
