#pragma once
// "img/converter": the image on "img" converted by cImgConvertFunctor into
// the pixel type of "outputType", sent on "img" with the input's attributes.

#include "pixcore/cFunctorStationT.h"
#include "pixcore/cImgConvertFunctor.h"
#include "pixcore/pixcore_export.h"

class PIXCORE_EXPORT cImgConvertStation : public cFunctorStationT<cImgConvertFunctor, cImg, cImg, void>
{
public:
    cImgConvertStation();
    ~cImgConvertStation() override;
};
