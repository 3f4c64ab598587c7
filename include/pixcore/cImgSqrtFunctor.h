#pragma once
// The square root of every value: Float32 the plain value, the integer
// types, RGB24 and the colours of RGB32 half of it, rounded and saturated;
// the fourth RGB32 channel is the source's. A negative value throws the
// kit's warning text.

#include "pixcore/pixcore_export.h"
#include "pixcore/cImgFunctor.h"

class PIXCORE_EXPORT cImgSqrtFunctor : public cImgFunctor
{
public:
    cImgSqrtFunctor();
    cImgSqrtFunctor(const cImgSqrtFunctor&) = default;
    cImgSqrtFunctor& operator=(const cImgSqrtFunctor&) = default;
    cImgSqrtFunctor(cImgSqrtFunctor&&) = default;
    cImgSqrtFunctor& operator=(cImgSqrtFunctor&&) = default;
    ~cImgSqrtFunctor() override;

    // Into a new image of the source's type and size.
    cImg operator()(const cImg& source) const;
};
