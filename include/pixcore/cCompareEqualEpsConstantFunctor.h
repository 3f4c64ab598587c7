#pragma once
// Compares every value of a Float32 image with "constant" into a UInt8
// mask: 255 where they differ by at most "epsilon".

#include "pixcore/pixcore_export.h"
#include "pixcore/cImgFunctor.h"

class PIXCORE_EXPORT cCompareEqualEpsConstantFunctor : public cImgFunctor
{
public:
    cCompareEqualEpsConstantFunctor();
    cCompareEqualEpsConstantFunctor(const cCompareEqualEpsConstantFunctor&) = default;
    cCompareEqualEpsConstantFunctor& operator=(const cCompareEqualEpsConstantFunctor&) = default;
    ~cCompareEqualEpsConstantFunctor() override;

    void refreshParams(cObj* params) override;

    cImg operator()(const cImg& source) const;

    float epsilon = 0.0f;
    float constant = 0.0f;
};
