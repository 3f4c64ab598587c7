/*
 * Binds cLShiftCRGBFunctor to the one-input station template; the trailing void means there is no
 * second image input.
 */
#pragma once
// "ipp/image/logical/shiftLeftRGB": the image through cLShiftCRGBFunctor.

#include "pixcore/cLShiftCRGBFunctor.h"
#include "pixcore/cFunctorStationT.h"
#include "pixcore/pixcore_export.h"

class PIXCORE_EXPORT cLShiftCRGBStation : public cFunctorStationT<cLShiftCRGBFunctor, cImg, cImg, void>
{
public:
    cLShiftCRGBStation();
    ~cLShiftCRGBStation() override;
};
