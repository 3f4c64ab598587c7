/*
 * Ties the RGB constant comparison to the one-input station form: the void argument stands where
 * two-input stations have a third cImg.
 */
#pragma once
// "ipp/image/thresholdCompare/compareConstantRGB": the image through cCompareConstantRGBFunctor.

#include "pixcore/cCompareConstantRGBFunctor.h"
#include "pixcore/cFunctorStationT.h"
#include "pixcore/pixcore_export.h"

class PIXCORE_EXPORT cCompareConstantRGBStation : public cFunctorStationT<cCompareConstantRGBFunctor, cImg, cImg, void>
{
public:
    cCompareConstantRGBStation();
    ~cCompareConstantRGBStation() override;
};
