#pragma once
// A magnitude image and a phase image (radians), both one-channel Float32
// of one layout, to the Complex image with those polar parts.

#include "pixcore/pixcore_export.h"
#include "pixcore/cImgFunctor.h"

class cImg;

class PIXCORE_EXPORT cPolarToCartFunctor : public cImgFunctor
{
public:
    cPolarToCartFunctor();
    ~cPolarToCartFunctor() override;

    // A new image; throws std::runtime_error.
    cImg operator()(const cImg& magnitude, const cImg& phase) const;
};
