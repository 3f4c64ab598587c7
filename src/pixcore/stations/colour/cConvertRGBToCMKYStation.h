/*
 * Puts the conversion functor behind one image input and one image output; the class itself holds
 * no state beyond what it inherits.
 */
#pragma once
// "ipp/image/colorConversion/RGBToCMYK": the image through cConvertRGBToCMYKFunctor.

#include "pixcore/cConvertRGBToCMYKFunctor.h"
#include "pixcore/cFunctorStationT.h"
#include "pixcore/pixcore_export.h"

class PIXCORE_EXPORT cConvertRGBToCMKYStation : public cFunctorStationT<cConvertRGBToCMYKFunctor, cImg, cImg, void>
{
public:
    cConvertRGBToCMKYStation();
    ~cConvertRGBToCMKYStation() override;
};
