#pragma once
// The phase of every pixel of a Complex image, as a one-channel Float32
// image of the same size.
// Angles in radians, in [-pi, pi].

#include "pixcore/pixcore_export.h"
#include "pixcore/cImgFunctor.h"

class cImg;

class PIXCORE_EXPORT cPhaseFunctor : public cImgFunctor
{
public:
    cPhaseFunctor();
    ~cPhaseFunctor() override;

    // A new image; throws std::runtime_error.
    cImg operator()(const cImg& input) const;
};
