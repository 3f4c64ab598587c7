#pragma once
// "ipp/image/arithmetic/divide": img2 / img1, sent with the group's stamp.

#include "pixcore/cDivideImagesFunctor.h"
#include "pixcore/cFunctorStationT.h"
#include "pixcore/pixcore_export.h"

class PIXCORE_EXPORT cDivideImagesStation : public cFunctorStationT<cDivideImagesFunctor, cImg, cImg, cImg>
{
public:
    cDivideImagesStation();
    ~cDivideImagesStation() override;
};
