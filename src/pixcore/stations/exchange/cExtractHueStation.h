#pragma once
// "ipp/image/dataExchange/extractHue": the hue of a colour image.

#include "pixcore/cExtractHueFunctor.h"
#include "pixcore/cFunctorStationT.h"
#include "pixcore/pixcore_export.h"

class PIXCORE_EXPORT cExtractHueStation : public cFunctorStationT<cExtractHueFunctor, cImg, cImg, void>
{
public:
    cExtractHueStation();
    ~cExtractHueStation() override;
};
