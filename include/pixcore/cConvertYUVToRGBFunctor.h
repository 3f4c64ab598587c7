#pragma once
// A packed YUV 4:2:2 frame in a UInt8 image of W x H to RGB24 of W x H / 2.

#include "pixcore/pixcore_export.h"
#include "pixcore/cImgFunctor.h"

class cImg;

class PIXCORE_EXPORT cConvertYUVToRGBFunctor : public cImgFunctor
{
public:
    cConvertYUVToRGBFunctor();
    cConvertYUVToRGBFunctor(const cConvertYUVToRGBFunctor&) = default;
    cConvertYUVToRGBFunctor& operator=(const cConvertYUVToRGBFunctor&) = default;
    ~cConvertYUVToRGBFunctor() override;

    // A new RGB24 image; throws std::runtime_error.
    cImg operator()(const cImg& input) const;
};
