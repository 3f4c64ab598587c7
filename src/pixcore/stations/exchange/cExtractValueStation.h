#pragma once
// "ipp/image/dataExchange/extractValue": the value (brightness) of a colour
// image.

#include "pixcore/cExtractValueFunctor.h"
#include "pixcore/cFunctorStationT.h"
#include "pixcore/pixcore_export.h"

class PIXCORE_EXPORT cExtractValueStation : public cFunctorStationT<cExtractValueFunctor, cImg, cImg, void>
{
public:
    cExtractValueStation();
    ~cExtractValueStation() override;
};
