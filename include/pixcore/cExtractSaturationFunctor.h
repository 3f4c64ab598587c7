#pragma once
// The saturation channel of an RGB24 or RGB32 image converted to HSV, as a
// UInt8 image. The HSV image is kept for the next image of the same type
// and layout.

#include "pixcore/pixcore_export.h"
#include "pixcore/cImg.h"
#include "pixcore/cImgFunctor.h"

class PIXCORE_EXPORT cExtractSaturationFunctor : public cImgFunctor
{
public:
    cExtractSaturationFunctor();
    ~cExtractSaturationFunctor() override;

    // Throws std::runtime_error.
    cImg operator()(const cImg& input);

    // Copies share the HSV image's pixels.
    cImg hsv;
};
