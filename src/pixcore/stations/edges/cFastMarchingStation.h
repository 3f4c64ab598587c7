/*
 * Runs the functor on one image per call and yields its map as a cImg; void leaves the second
 * input type empty.
 */
#pragma once
// "ipp/image/computerVision/distanceTransformation/fastMarching": the arrival-time
// map of cFastMarchingFunctor.

#include "pixcore/cFastMarchingFunctor.h"
#include "pixcore/cFunctorStationT.h"
#include "pixcore/pixcore_export.h"

class PIXCORE_EXPORT cFastMarchingStation : public cFunctorStationT<cFastMarchingFunctor, cImg, cImg, void>
{
public:
    cFastMarchingStation();
    ~cFastMarchingStation() override;
};
