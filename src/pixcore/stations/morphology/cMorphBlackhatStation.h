/*
 * Turns cMorphBlackhatFunctor into a station with one image input and one image output; the void
 * argument means no second input.
 */
#pragma once
// "ipp/image/morphology/blackhat": the black-hat of cMorphBlackhatFunctor.

#include "pixcore/cMorphBlackhatFunctor.h"
#include "pixcore/cFunctorStationT.h"
#include "pixcore/pixcore_export.h"

class PIXCORE_EXPORT cMorphBlackhatStation : public cFunctorStationT<cMorphBlackhatFunctor, cImg, cImg, void>
{
public:
    cMorphBlackhatStation();
    ~cMorphBlackhatStation() override;
};
