#pragma once
// A band threshold of a UInt8 image with a hysteresis margin: 255 inside
// [lower, upper], 0 at or beyond `hysteresis` outside it, and within the
// margin 255 only where a direct neighbour inside the image lies in a
// margin too (both ends included). One pass; the decisions read only the
// source.

#include "pixcore/pixcore_export.h"
#include "pixcore/cImgFunctor.h"

class PIXCORE_EXPORT cHystThresholdFunctor : public cImgFunctor
{
public:
    cHystThresholdFunctor();
    cHystThresholdFunctor(const cHystThresholdFunctor&) = default;
    cHystThresholdFunctor(cHystThresholdFunctor&&) = default;
    cHystThresholdFunctor& operator=(const cHystThresholdFunctor&) = default;
    cHystThresholdFunctor& operator=(cHystThresholdFunctor&&) = default;
    ~cHystThresholdFunctor() override;

    void refreshParams(cObj* params) override;

    cImg operator()(const cImg& source) const;

    float lower = 0.0f;
    float upper = 255.0f;
    float hysteresis = 0.0f;
};
