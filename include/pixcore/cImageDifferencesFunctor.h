#pragma once
// |img1 - img2|, pixel by pixel, for two images of one type, channel count
// and layout: UInt8, UInt16, Float32, RGB24.

#include "pixcore/pixcore_export.h"
#include "pixcore/cImgFunctor.h"

class PIXCORE_EXPORT cImageDifferencesFunctor : public cImgFunctor
{
public:
    cImageDifferencesFunctor();
    cImageDifferencesFunctor(const cImageDifferencesFunctor&) = default;
    cImageDifferencesFunctor& operator=(const cImageDifferencesFunctor&) = default;
    ~cImageDifferencesFunctor() override;

    // A new image of the first's type and size, without the inputs' names
    // or attributes.
    cImg operator()(const cImg& first, const cImg& second) const;
};
