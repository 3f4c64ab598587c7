#pragma once
// RGB24 or RGB32 to hue, saturation and value (hue over the full byte),
// in strips; an RGB32 result has 255 in its fourth channel.

#include "pixcore/pixcore_export.h"
#include "pixcore/cImgFunctor.h"

class cImg;

class PIXCORE_EXPORT cConvertRGBToHSVFunctor : public cImgFunctor
{
public:
    cConvertRGBToHSVFunctor();
    cConvertRGBToHSVFunctor(const cConvertRGBToHSVFunctor&) = default;
    cConvertRGBToHSVFunctor& operator=(const cConvertRGBToHSVFunctor&) = default;
    ~cConvertRGBToHSVFunctor() override;

    // "numThreads": strips at once; 1 the calling thread, below 1 the
    // machine's ideal thread count.
    void refreshParams(cObj* params) override;

    // A new image; throws std::runtime_error.
    cImg operator()(const cImg& input) const;

    int numThreads = 1;
};
