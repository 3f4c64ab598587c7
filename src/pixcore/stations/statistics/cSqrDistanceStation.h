#pragma once
// "ipp/image/statistics/proximityMeasures/sqrDistance": the squared distances
// of the template on "img2" over the image on "img1".

#include "pixcore/cSqrDistanceFunctor.h"
#include "pixcore/cFunctorStationT.h"
#include "pixcore/pixcore_export.h"

class PIXCORE_EXPORT cSqrDistanceStation : public cFunctorStationT<cSqrDistanceFunctor, cImg, cImg, cImg>
{
public:
    cSqrDistanceStation();
    ~cSqrDistanceStation() override;
};
