/*
 * Makes cScharrFunctor available as a station taking one image and sending one; the base class
 * does the work.
 */
#pragma once
// "ipp/image/filtering/scharr": both directions of cScharrFunctor.

#include "pixcore/cScharrFunctor.h"
#include "pixcore/cFunctorStationT.h"
#include "pixcore/pixcore_export.h"

class PIXCORE_EXPORT cScharrHorizStation : public cFunctorStationT<cScharrFunctor, cImg, cImg, void>
{
public:
    cScharrHorizStation();
    ~cScharrHorizStation() override;
};
