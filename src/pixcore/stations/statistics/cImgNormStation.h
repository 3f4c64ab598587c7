#pragma once
// "ipp/image/statistics/norm": the norm of "img" on "norm", under the image
// on "mask" when one is there ("mask" is not required), with the group's
// stamp.

#include "pixcore/cFunctorStationT.h"
#include "pixcore/cImgNormFunctor.h"
#include "pixcore/pixcore_export.h"

class PIXCORE_EXPORT cImgNormStation : public cFunctorStationT<cImgNormFunctor, double, cImg, cImg>
{
public:
    cImgNormStation();
    ~cImgNormStation() override;

    void process() override;
};
