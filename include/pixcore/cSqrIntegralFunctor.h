#pragma once
// The integral and the squared integral of a UInt8 image in one pass, each
// one pixel wider and higher than the source.

#include "pixcore/pixcore_export.h"
#include "pixcore/cImgFunctor.h"

class cImg;

class PIXCORE_EXPORT cSqrIntegralFunctor : public cImgFunctor
{
public:
    cSqrIntegralFunctor();
    cSqrIntegralFunctor(const cSqrIntegralFunctor&) = default;
    cSqrIntegralFunctor(cSqrIntegralFunctor&&) = default;
    cSqrIntegralFunctor& operator=(const cSqrIntegralFunctor&) = default;
    cSqrIntegralFunctor& operator=(cSqrIntegralFunctor&&) = default;
    ~cSqrIntegralFunctor() override;

    void refreshParams(cObj* params) override;

    // Replaces both images: the integral (SInt32, Float32 with floatMode)
    // plus offset, the squared integral (Float64) plus offsetSqr; throws
    // std::runtime_error.
    void operator()(const cImg& input, cImg& integral, cImg& sqrIntegral) const;

    float offset = 0.0f;
    double offsetSqr = 0.0;
    bool floatMode = false;
};
