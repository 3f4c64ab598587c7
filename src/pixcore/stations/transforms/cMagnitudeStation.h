/*
 * Turns the magnitude functor into a station with one image input, so both parts arrive in one
 * image.
 */
#pragma once
// "ipp/image/linearTransformation/magnitude": the magnitudes of cMagnitudeFunctor.

#include "pixcore/cMagnitudeFunctor.h"
#include "pixcore/cFunctorStationT.h"
#include "pixcore/pixcore_export.h"

class PIXCORE_EXPORT cMagnitudeStation : public cFunctorStationT<cMagnitudeFunctor, cImg, cImg, void>
{
public:
    cMagnitudeStation();
    ~cMagnitudeStation() override;
};
