#pragma once
// "ipp/image/dataExchange/border": the image in the border of cBorderFunctor.

#include "pixcore/cBorderFunctor.h"
#include "pixcore/cFunctorStationT.h"
#include "pixcore/pixcore_export.h"

class PIXCORE_EXPORT cBorderStation : public cFunctorStationT<cBorderFunctor, cImg, cImg, void>
{
public:
    cBorderStation();
    ~cBorderStation() override;
};
