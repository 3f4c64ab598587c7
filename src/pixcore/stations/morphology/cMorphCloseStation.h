/*
 * The template, given cMorphCloseFunctor, supplies the processing; this class fixes only the types
 * and, through its constructor, the port names.
 */
#pragma once
// "ipp/image/morphology/close": the closing of cMorphCloseFunctor.

#include "pixcore/cMorphCloseFunctor.h"
#include "pixcore/cFunctorStationT.h"
#include "pixcore/pixcore_export.h"

class PIXCORE_EXPORT cMorphCloseStation : public cFunctorStationT<cMorphCloseFunctor, cImg, cImg, void>
{
public:
    cMorphCloseStation();
    ~cMorphCloseStation() override;
};
