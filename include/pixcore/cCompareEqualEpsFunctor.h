#pragma once
// Compares two Float32 images into a UInt8 mask: 255 where they differ by
// at most "epsilon", else 0.

#include "pixcore/pixcore_export.h"
#include "pixcore/cImgFunctor.h"

class PIXCORE_EXPORT cCompareEqualEpsFunctor : public cImgFunctor
{
public:
    cCompareEqualEpsFunctor();
    cCompareEqualEpsFunctor(const cCompareEqualEpsFunctor&) = default;
    cCompareEqualEpsFunctor& operator=(const cCompareEqualEpsFunctor&) = default;
    ~cCompareEqualEpsFunctor() override;

    void refreshParams(cObj* params) override;

    cImg operator()(const cImg& first, const cImg& second) const;

    float epsilon = 0.0f;
};
