/*
 * Puts cThresholdAdaptiveGaussFunctor into the station frame: one image in and one out, with the
 * processing left to cFunctorStationT and the functor.
 */
#pragma once
// "ipp/image/thresholdCompare/thresholdAdaptiveGauss": cThresholdAdaptiveGaussFunctor.

#include "pixcore/cThresholdAdaptiveGaussFunctor.h"
#include "pixcore/cFunctorStationT.h"
#include "pixcore/pixcore_export.h"

class PIXCORE_EXPORT cThresholdAdaptiveGaussStation : public cFunctorStationT<cThresholdAdaptiveGaussFunctor, cImg, cImg, void>
{
public:
    cThresholdAdaptiveGaussStation();
    ~cThresholdAdaptiveGaussStation() override;
};
