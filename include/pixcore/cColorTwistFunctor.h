#pragma once
// Every colour of an RGB24 or RGB32 image through a 3 x 4 matrix "twist":
// channel i = twist(i, 0) R + twist(i, 1) G + twist(i, 2) B + twist(i, 3),
// rounded and saturated; an RGB32 result has 255 in its fourth channel.

#include "pixcore/pixcore_export.h"
#include "pixcore/cImgFunctor.h"

#include "basecore/cMatrix.h"

class cImg;

class PIXCORE_EXPORT cColorTwistFunctor : public cImgFunctor
{
public:
    cColorTwistFunctor();
    cColorTwistFunctor(const cColorTwistFunctor&) = default;
    cColorTwistFunctor& operator=(const cColorTwistFunctor&) = default;
    ~cColorTwistFunctor() override;

    void refreshParams(cObj* params) override;

    // A new image of the input's kind; throws std::runtime_error, also for a
    // matrix that is not 3 x 4.
    cImg operator()(const cImg& input) const;

    cMatrix<float> twist;
};
