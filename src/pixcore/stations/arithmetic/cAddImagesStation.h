#pragma once
// "ipp/image/arithmetic/add": img1 + img2, sent with the group's stamp.

#include "pixcore/cAddImagesFunctor.h"
#include "pixcore/cFunctorStationT.h"
#include "pixcore/pixcore_export.h"

class PIXCORE_EXPORT cAddImagesStation : public cFunctorStationT<cAddImagesFunctor, cImg, cImg, cImg>
{
public:
    cAddImagesStation();
    ~cAddImagesStation() override;
};
