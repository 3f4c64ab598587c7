#pragma once
// "ipp/image/statistics/proximityMeasures/crossCorrelation": the cross-
// correlation of the template on "img2" over the image on "img1".

#include "pixcore/cCrossCorrelationFunctor.h"
#include "pixcore/cFunctorStationT.h"
#include "pixcore/pixcore_export.h"

class PIXCORE_EXPORT cCrossCorrelationStation : public cFunctorStationT<cCrossCorrelationFunctor, cImg, cImg, cImg>
{
public:
    cCrossCorrelationStation();
    ~cCrossCorrelationStation() override;
};
