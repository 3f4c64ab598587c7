#pragma once
// "ipp/image/filtering/wienerRGB": the colour Wiener filter of cWienerRGBFunctor.

#include "pixcore/cWienerRGBFunctor.h"
#include "pixcore/cFunctorStationT.h"
#include "pixcore/pixcore_export.h"

class PIXCORE_EXPORT cWienerRGBStation : public cFunctorStationT<cWienerRGBFunctor, cImg, cImg, void>
{
public:
    cWienerRGBStation();
    ~cWienerRGBStation() override;
};
