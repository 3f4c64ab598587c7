/*
 * Runs a hysteresis threshold functor as a station with one image input and one image output,
 * adding no members.
 */
#pragma once
// "img/threshold/hysteresisThreshold": the image through cHystThresholdFunctor.

#include "pixcore/cHystThresholdFunctor.h"
#include "pixcore/cFunctorStationT.h"
#include "pixcore/pixcore_export.h"

class PIXCORE_EXPORT cHystThresholdStation : public cFunctorStationT<cHystThresholdFunctor, cImg, cImg, void>
{
public:
    cHystThresholdStation();
    ~cHystThresholdStation() override;
};
