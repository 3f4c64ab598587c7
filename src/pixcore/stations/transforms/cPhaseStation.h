/*
 * Turns the phase functor into a station with the same port layout as the magnitude station.
 */
#pragma once
// "ipp/image/linearTransformation/phase": the phases of cPhaseFunctor.

#include "pixcore/cPhaseFunctor.h"
#include "pixcore/cFunctorStationT.h"
#include "pixcore/pixcore_export.h"

class PIXCORE_EXPORT cPhaseStation : public cFunctorStationT<cPhaseFunctor, cImg, cImg, void>
{
public:
    cPhaseStation();
    ~cPhaseStation() override;
};
