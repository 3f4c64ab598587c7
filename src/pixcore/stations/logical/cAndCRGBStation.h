/*
 * Binds cAndCRGBFunctor to a station with one image input; the constant is no port, so the second
 * input is void.
 */
#pragma once
// "ipp/image/logical/andWithConstantRGB": the image through cAndCRGBFunctor.

#include "pixcore/cAndCRGBFunctor.h"
#include "pixcore/cFunctorStationT.h"
#include "pixcore/pixcore_export.h"

class PIXCORE_EXPORT cAndCRGBStation : public cFunctorStationT<cAndCRGBFunctor, cImg, cImg, void>
{
public:
    cAndCRGBStation();
    ~cAndCRGBStation() override;
};
