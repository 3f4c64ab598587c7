#pragma once
// The square of every value: Float32 the plain value, the integer types,
// RGB24 and the colours of RGB32 half of it, rounded and saturated; the
// fourth RGB32 channel is the source's.

#include "pixcore/pixcore_export.h"
#include "pixcore/cImgFunctor.h"

class PIXCORE_EXPORT cImgSqrFunctor : public cImgFunctor
{
public:
    cImgSqrFunctor();
    cImgSqrFunctor(const cImgSqrFunctor&) = default;
    cImgSqrFunctor& operator=(const cImgSqrFunctor&) = default;
    cImgSqrFunctor(cImgSqrFunctor&&) = default;
    cImgSqrFunctor& operator=(cImgSqrFunctor&&) = default;
    ~cImgSqrFunctor() override;

    // Into a new image of the source's type and size.
    cImg operator()(const cImg& source) const;
};
