#pragma once
// "ipp/image/statistics/minEvery": the pixel-wise minimum of "img1" and "img2" on
// "img", with the group's stamp and the second image's name and attributes.

#include "pixcore/cMinEveryFunctor.h"
#include "pixcore/cFunctorStationT.h"
#include "pixcore/pixcore_export.h"

class PIXCORE_EXPORT cMinEveryStation : public cFunctorStationT<cMinEveryFunctor, cImg, cImg, cImg>
{
public:
    cMinEveryStation();
    ~cMinEveryStation() override;
};
