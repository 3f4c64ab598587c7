#pragma once
// The bitwise complement of every value of a one-channel UInt8 or UInt16
// image, or of the three colour channels of RGB24 and RGB32 (the fourth
// stays).

#include "pixcore/pixcore_export.h"
#include "pixcore/cImgFunctor.h"

class PIXCORE_EXPORT cInvertFunctor : public cImgFunctor
{
public:
    cInvertFunctor();
    cInvertFunctor(const cInvertFunctor&) = default;
    cInvertFunctor& operator=(const cInvertFunctor&) = default;
    ~cInvertFunctor() override;

    // Into a new image of the source's type and size.
    cImg operator()(const cImg& source) const;
};
