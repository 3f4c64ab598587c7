/*
 * Specialises the one-input template for cRShiftCRGBFunctor; image type in and out is cImg, and
 * the void drops the second input.
 */
#pragma once
// "ipp/image/logical/shiftRightRGB": the image through cRShiftCRGBFunctor.

#include "pixcore/cRShiftCRGBFunctor.h"
#include "pixcore/cFunctorStationT.h"
#include "pixcore/pixcore_export.h"

class PIXCORE_EXPORT cRShiftCRGBStation : public cFunctorStationT<cRShiftCRGBFunctor, cImg, cImg, void>
{
public:
    cRShiftCRGBStation();
    ~cRShiftCRGBStation() override;
};
