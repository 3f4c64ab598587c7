/*
 * One cImg goes through cMorphDilateFunctor and one cImg comes out; the last template argument is
 * void for want of a second input.
 */
#pragma once
// "ipp/image/morphology/dilate": the dilation of cMorphDilateFunctor.

#include "pixcore/cMorphDilateFunctor.h"
#include "pixcore/cFunctorStationT.h"
#include "pixcore/pixcore_export.h"

class PIXCORE_EXPORT cMorphDilateStation : public cFunctorStationT<cMorphDilateFunctor, cImg, cImg, void>
{
public:
    cMorphDilateStation();
    ~cMorphDilateStation() override;
};
