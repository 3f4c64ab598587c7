/*
 * Like the other one-image stations, this only joins a functor, cMorphTophatFunctor, to the
 * template; void marks the unused second input.
 */
#pragma once
// "ipp/image/morphology/tophat": the top-hat of cMorphTophatFunctor.

#include "pixcore/cMorphTophatFunctor.h"
#include "pixcore/cFunctorStationT.h"
#include "pixcore/pixcore_export.h"

class PIXCORE_EXPORT cMorphTophatStation : public cFunctorStationT<cMorphTophatFunctor, cImg, cImg, void>
{
public:
    cMorphTophatStation();
    ~cMorphTophatStation() override;
};
