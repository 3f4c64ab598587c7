#pragma once
// The magnitude of every pixel of a Complex image, as a one-channel Float32
// image of the same size.

#include "pixcore/pixcore_export.h"
#include "pixcore/cImgFunctor.h"

class cImg;

class PIXCORE_EXPORT cMagnitudeFunctor : public cImgFunctor
{
public:
    cMagnitudeFunctor();
    ~cMagnitudeFunctor() override;

    // A new image; throws std::runtime_error.
    cImg operator()(const cImg& input) const;
};
