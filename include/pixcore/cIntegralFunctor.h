#pragma once
// The integral image: one pixel wider and higher than the source, each
// pixel the offset plus the sum of the source above and to its left.

#include "pixcore/pixcore_export.h"
#include "pixcore/cImgFunctor.h"

class cImg;

class PIXCORE_EXPORT cIntegralFunctor : public cImgFunctor
{
public:
    cIntegralFunctor();
    cIntegralFunctor(const cIntegralFunctor&) = default;
    cIntegralFunctor(cIntegralFunctor&&) = default;
    cIntegralFunctor& operator=(const cIntegralFunctor&) = default;
    cIntegralFunctor& operator=(cIntegralFunctor&&) = default;
    ~cIntegralFunctor() override;

    void refreshParams(cObj* params) override;

    // SInt32, or Float32 with floatMode or for a Float32 source (which
    // ignores the offset); throws std::runtime_error.
    cImg operator()(const cImg& input) const;

    float offset = 0.0f;
    bool floatMode = false;
};
