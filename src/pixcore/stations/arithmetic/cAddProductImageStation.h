#pragma once
// "ipp/image/arithmetic/addProduct": the running sum of img1 * img2, sent with the group's stamp.

#include "pixcore/cAddProductImageFunctor.h"
#include "pixcore/cFunctorStationT.h"
#include "pixcore/pixcore_export.h"

class PIXCORE_EXPORT cAddProductImageStation : public cFunctorStationT<cAddProductImageFunctor, cImg, cImg, cImg>
{
public:
    cAddProductImageStation();
    ~cAddProductImageStation() override;
};
