#pragma once
// "ipp/image/arithmetic/subtract": img2 - img1, sent with the group's stamp.

#include "pixcore/cSubtractImagesFunctor.h"
#include "pixcore/cFunctorStationT.h"
#include "pixcore/pixcore_export.h"

class PIXCORE_EXPORT cSubtractImagesStation : public cFunctorStationT<cSubtractImagesFunctor, cImg, cImg, cImg>
{
public:
    cSubtractImagesStation();
    ~cSubtractImagesStation() override;
};
