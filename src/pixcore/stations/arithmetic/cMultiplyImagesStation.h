#pragma once
// "ipp/image/arithmetic/multiply": img1 * img2, sent with the group's stamp.

#include "pixcore/cMultiplyImagesFunctor.h"
#include "pixcore/cFunctorStationT.h"
#include "pixcore/pixcore_export.h"

class PIXCORE_EXPORT cMultiplyImagesStation : public cFunctorStationT<cMultiplyImagesFunctor, cImg, cImg, cImg>
{
public:
    cMultiplyImagesStation();
    ~cMultiplyImagesStation() override;
};
