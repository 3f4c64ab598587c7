#pragma once
// Hue, saturation and value (hue over the full byte) in an RGB24 or RGB32
// image back to RGB, in strips; an RGB32 result has 255 in its fourth channel.

#include "pixcore/pixcore_export.h"
#include "pixcore/cImgFunctor.h"

class cImg;

class PIXCORE_EXPORT cConvertHSVToRGBFunctor : public cImgFunctor
{
public:
    cConvertHSVToRGBFunctor();
    cConvertHSVToRGBFunctor(const cConvertHSVToRGBFunctor&) = default;
    cConvertHSVToRGBFunctor& operator=(const cConvertHSVToRGBFunctor&) = default;
    ~cConvertHSVToRGBFunctor() override;

    // "numThreads": strips at once; 1 the calling thread, below 1 the
    // machine's ideal thread count.
    void refreshParams(cObj* params) override;

    // A new image; throws std::runtime_error.
    cImg operator()(const cImg& input) const;

    int numThreads = 1;
};
