#pragma once
// "ipp/image/statistics/countInRange": the count of cCountInRangeFunctor on
// "count", when taken, with the input's stamp.

#include "pixcore/cCountInRangeFunctor.h"
#include "pixcore/cFunctorStationT.h"
#include "pixcore/pixcore_export.h"

class PIXCORE_EXPORT cCountInRangeStation : public cFunctorStationT<cCountInRangeFunctor, int, cImg, void>
{
public:
    cCountInRangeStation();
    ~cCountInRangeStation() override;
};
