/*
 * Relies on the shared template for receiving and sending; what is particular to this station is
 * cMorphGradientFunctor and the single image input.
 */
#pragma once
// "ipp/image/morphology/gradient": the morphological gradient of cMorphGradientFunctor.

#include "pixcore/cMorphGradientFunctor.h"
#include "pixcore/cFunctorStationT.h"
#include "pixcore/pixcore_export.h"

class PIXCORE_EXPORT cMorphGradientStation : public cFunctorStationT<cMorphGradientFunctor, cImg, cImg, void>
{
public:
    cMorphGradientStation();
    ~cMorphGradientStation() override;
};
