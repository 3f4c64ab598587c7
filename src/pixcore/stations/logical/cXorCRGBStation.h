/*
 * Wraps cXorCRGBFunctor as a station with a single image input; void in the last place rules out a
 * second one.
 */
#pragma once
// "ipp/image/logical/xorWithConstantRGB": the image through cXorCRGBFunctor.

#include "pixcore/cXorCRGBFunctor.h"
#include "pixcore/cFunctorStationT.h"
#include "pixcore/pixcore_export.h"

class PIXCORE_EXPORT cXorCRGBStation : public cFunctorStationT<cXorCRGBFunctor, cImg, cImg, void>
{
public:
    cXorCRGBStation();
    ~cXorCRGBStation() override;
};
