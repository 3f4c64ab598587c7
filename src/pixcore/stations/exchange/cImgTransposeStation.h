#pragma once
// "ipp/image/dataExchange/transpose": the image with rows and columns swapped.

#include "pixcore/cImgTransposeFunctor.h"
#include "pixcore/cFunctorStationT.h"
#include "pixcore/pixcore_export.h"

class PIXCORE_EXPORT cImgTransposeStation : public cFunctorStationT<cImgTransposeFunctor, cImg, cImg, void>
{
public:
    cImgTransposeStation();
    ~cImgTransposeStation() override;
};
