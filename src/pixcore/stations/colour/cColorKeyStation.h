#pragma once
// "ipp/image/colorConversion/colorKey": "img1" keyed into "img2" through
// cColorKeyFunctor.

#include "pixcore/cColorKeyFunctor.h"
#include "pixcore/cFunctorStationT.h"
#include "pixcore/pixcore_export.h"

class PIXCORE_EXPORT cColorKeyStation : public cFunctorStationT<cColorKeyFunctor, cImg, cImg, cImg>
{
public:
    cColorKeyStation();
    ~cColorKeyStation() override;
};
