/*
 * Instantiates the one-input template with cMorphErodeFunctor and exports the class from the
 * library; no method of the template is replaced.
 */
#pragma once
// "ipp/image/morphology/erode": the erosion of cMorphErodeFunctor.

#include "pixcore/cMorphErodeFunctor.h"
#include "pixcore/cFunctorStationT.h"
#include "pixcore/pixcore_export.h"

class PIXCORE_EXPORT cMorphErodeStation : public cFunctorStationT<cMorphErodeFunctor, cImg, cImg, void>
{
public:
    cMorphErodeStation();
    ~cMorphErodeStation() override;
};
