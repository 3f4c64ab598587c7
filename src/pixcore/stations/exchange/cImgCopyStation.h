#pragma once
// "ipp/image/dataExchange/copy": the region "roi" of the image on "img",
// through the mask on the optional "mask" when one is there, sent with the
// group's stamp and without the input's attributes.

#include "pixcore/cFunctorStationT.h"
#include "pixcore/cImgCopyFunctor.h"
#include "pixcore/pixcore_export.h"

class PIXCORE_EXPORT cImgCopyStation : public cFunctorStationT<cImgCopyFunctor, cImg, cImg, cImg>
{
public:
    cImgCopyStation();
    ~cImgCopyStation() override;

    void process() override;
};
