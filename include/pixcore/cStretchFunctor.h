#pragma once
// Stretches a UInt8 or UInt16 image linearly so that its minimum becomes 0
// and its maximum the type's top value; an image of one grey value becomes
// the top value everywhere.

#include "pixcore/pixcore_export.h"
#include "pixcore/cImgFunctor.h"

class cImg;

class PIXCORE_EXPORT cStretchFunctor : public cImgFunctor
{
public:
    cStretchFunctor();
    cStretchFunctor(const cStretchFunctor&) = default;
    cStretchFunctor& operator=(const cStretchFunctor&) = default;
    ~cStretchFunctor() override;

    // A new image of the input's type and size; throws std::runtime_error.
    cImg operator()(const cImg& image) const;
};
