#pragma once
// e to the power of every value: Float32 the plain value, UInt8, UInt16,
// SInt16 and RGB24 half of it, rounded and saturated.

#include "pixcore/pixcore_export.h"
#include "pixcore/cImgFunctor.h"

class PIXCORE_EXPORT cImgExpFunctor : public cImgFunctor
{
public:
    cImgExpFunctor();
    cImgExpFunctor(const cImgExpFunctor&) = default;
    cImgExpFunctor& operator=(const cImgExpFunctor&) = default;
    cImgExpFunctor(cImgExpFunctor&&) = default;
    cImgExpFunctor& operator=(cImgExpFunctor&&) = default;
    ~cImgExpFunctor() override;

    // Into a new image of the source's type and size.
    cImg operator()(const cImg& source) const;
};
