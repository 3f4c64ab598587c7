#pragma once
// "ipp/image/dataExchange/extractChannel": one channel of the image
// (cExtractChannelFunctor); a channel it cannot take sends nothing.

#include "pixcore/cExtractChannelFunctor.h"
#include "pixcore/cFunctorStationT.h"
#include "pixcore/pixcore_export.h"

class PIXCORE_EXPORT cExtractChannelStation : public cFunctorStationT<cExtractChannelFunctor, cImg, cImg, void>
{
public:
    cExtractChannelStation();
    ~cExtractChannelStation() override;
};
