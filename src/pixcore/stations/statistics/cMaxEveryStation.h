#pragma once
// "ipp/image/statistics/maxEvery": the pixel-wise maximum of "img1" and "img2" on
// "img", with the group's stamp and the second image's name and attributes.

#include "pixcore/cMaxEveryFunctor.h"
#include "pixcore/cFunctorStationT.h"
#include "pixcore/pixcore_export.h"

class PIXCORE_EXPORT cMaxEveryStation : public cFunctorStationT<cMaxEveryFunctor, cImg, cImg, cImg>
{
public:
    cMaxEveryStation();
    ~cMaxEveryStation() override;
};
