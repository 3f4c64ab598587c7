#pragma once
// "ipp/image/computerVision/inpainting": "img" restored where the optional
// "mask" marks it; the result carries none of the source's attributes.

#include "pixcore/cFunctorStationT.h"
#include "pixcore/cInpaintFunctor.h"
#include "pixcore/pixcore_export.h"

class PIXCORE_EXPORT cInpaintStation : public cFunctorStationT<cInpaintFunctor, cImg, cImg, cImg>
{
public:
    cInpaintStation();
    ~cInpaintStation() override;
};
