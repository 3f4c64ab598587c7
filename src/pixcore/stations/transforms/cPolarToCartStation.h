#pragma once
// "ipp/image/linearTransformation/polarToCart": "magnitude" and "phase" to
// the Complex image on "complex", with the group's stamp and none of the
// inputs' attributes.

#include "pixcore/cPolarToCartFunctor.h"
#include "pixcore/cFunctorStationT.h"
#include "pixcore/pixcore_export.h"

class PIXCORE_EXPORT cPolarToCartStation : public cFunctorStationT<cPolarToCartFunctor, cImg, cImg, cImg>
{
public:
    cPolarToCartStation();
    ~cPolarToCartStation() override;
};
