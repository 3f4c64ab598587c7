/*
 * Puts cThresholdAdaptiveBoxFunctor into the station frame: one image in, one image out, and void
 * in place of a second input.
 */
#pragma once
// "ipp/image/thresholdCompare/thresholdAdaptiveBox": cThresholdAdaptiveBoxFunctor.

#include "pixcore/cThresholdAdaptiveBoxFunctor.h"
#include "pixcore/cFunctorStationT.h"
#include "pixcore/pixcore_export.h"

class PIXCORE_EXPORT cThresholdAdaptiveBoxStation : public cFunctorStationT<cThresholdAdaptiveBoxFunctor, cImg, cImg, void>
{
public:
    cThresholdAdaptiveBoxStation();
    ~cThresholdAdaptiveBoxStation() override;
};
