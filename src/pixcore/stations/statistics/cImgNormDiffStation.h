#pragma once
// "ipp/image/statistics/normDiff": the norm of "img1" - "img2" on "norm",
// with the group's stamp.

#include "pixcore/cFunctorStationT.h"
#include "pixcore/cImgNormDiffFunctor.h"
#include "pixcore/pixcore_export.h"

class PIXCORE_EXPORT cImgNormDiffStation : public cFunctorStationT<cImgNormDiffFunctor, double, cImg, cImg>
{
public:
    cImgNormDiffStation();
    ~cImgNormDiffStation() override;
};
