#pragma once
// "ipp/image/statistics/rectStdDev": the deviation under a rectangle of
// cRectStdDevFunctor, from the images on "integral" and "sqrIntegral".

#include "pixcore/cRectStdDevFunctor.h"
#include "pixcore/cFunctorStationT.h"
#include "pixcore/pixcore_export.h"

class PIXCORE_EXPORT cRectStdDevStation : public cFunctorStationT<cRectStdDevFunctor, cImg, cImg, cImg>
{
public:
    cRectStdDevStation();
    ~cRectStdDevStation() override;
};
