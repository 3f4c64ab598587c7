/*
 * Selects cMorphOpenFunctor for the one-input template, with cImg as result and as source type;
 * nothing else is configured in the class.
 */
#pragma once
// "ipp/image/morphology/open": the opening of cMorphOpenFunctor.

#include "pixcore/cMorphOpenFunctor.h"
#include "pixcore/cFunctorStationT.h"
#include "pixcore/pixcore_export.h"

class PIXCORE_EXPORT cMorphOpenStation : public cFunctorStationT<cMorphOpenFunctor, cImg, cImg, void>
{
public:
    cMorphOpenStation();
    ~cMorphOpenStation() override;
};
