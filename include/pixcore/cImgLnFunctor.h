#pragma once
// The natural logarithm of every value: Float32 the plain value, UInt8,
// UInt16, SInt16 and RGB24 half of it, rounded and saturated. A value 0 or
// below throws the kit's warning text.

#include "pixcore/pixcore_export.h"
#include "pixcore/cImgFunctor.h"

class PIXCORE_EXPORT cImgLnFunctor : public cImgFunctor
{
public:
    cImgLnFunctor();
    cImgLnFunctor(const cImgLnFunctor&) = default;
    cImgLnFunctor& operator=(const cImgLnFunctor&) = default;
    cImgLnFunctor(cImgLnFunctor&&) = default;
    cImgLnFunctor& operator=(cImgLnFunctor&&) = default;
    ~cImgLnFunctor() override;

    // Into a new image of the source's type and size.
    cImg operator()(const cImg& source) const;
};
