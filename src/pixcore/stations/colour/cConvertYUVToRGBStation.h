/*
 * Leaves ports and sending to the base template and the conversion to the functor, so this class
 * supplies just the types and the port names.
 */
#pragma once
// "ipp/image/colorConversion/YUV422ToRGB": the image through cConvertYUVToRGBFunctor.

#include "pixcore/cConvertYUVToRGBFunctor.h"
#include "pixcore/cFunctorStationT.h"
#include "pixcore/pixcore_export.h"

class PIXCORE_EXPORT cConvertYUVToRGBStation : public cFunctorStationT<cConvertYUVToRGBFunctor, cImg, cImg, void>
{
public:
    cConvertYUVToRGBStation();
    ~cConvertYUVToRGBStation() override;
};
