#pragma once
// The number of pixels of a one-channel image inside the closed range
// "lowerBound" ... "upperBound". For UInt8 images the bounds are truncated
// toward zero and held to 0 ... 255.

#include "pixcore/pixcore_export.h"
#include "pixcore/cImgFunctor.h"

class PIXCORE_EXPORT cCountInRangeFunctor : public cImgFunctor
{
public:
    cCountInRangeFunctor();
    cCountInRangeFunctor(const cCountInRangeFunctor&) = default;
    cCountInRangeFunctor& operator=(const cCountInRangeFunctor&) = default;
    ~cCountInRangeFunctor() override;

    void refreshParams(cObj* params) override;

    // Throws std::runtime_error.
    int operator()(const cImg& image) const;

    float lowerBound = 0.0f;
    float upperBound = 255.0f;
};
