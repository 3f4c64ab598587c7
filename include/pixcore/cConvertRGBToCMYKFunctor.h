#pragma once
// RGB24 or RGB32 to cyan, magenta, yellow and key as four floats between 0
// and 1, in strips; the fourth RGB32 byte plays no part.

#include "pixcore/pixcore_export.h"
#include "pixcore/cImgFunctor.h"

class cImg;

class PIXCORE_EXPORT cConvertRGBToCMYKFunctor : public cImgFunctor
{
public:
    cConvertRGBToCMYKFunctor();
    cConvertRGBToCMYKFunctor(const cConvertRGBToCMYKFunctor&) = default;
    cConvertRGBToCMYKFunctor& operator=(const cConvertRGBToCMYKFunctor&) = default;
    ~cConvertRGBToCMYKFunctor() override;

    // "numThreads": strips at once; 1 the calling thread, below 1 the
    // machine's ideal thread count.
    void refreshParams(cObj* params) override;

    // A new Float32 image of four channels; throws std::runtime_error.
    cImg operator()(const cImg& input) const;

    int numThreads = 1;
};
