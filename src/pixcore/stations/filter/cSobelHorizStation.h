/*
 * Makes cSobelFunctor available as a station with one image in, one out and no added members.
 */
#pragma once
// "ipp/image/filtering/sobel": every form of cSobelFunctor.

#include "pixcore/cSobelFunctor.h"
#include "pixcore/cFunctorStationT.h"
#include "pixcore/pixcore_export.h"

class PIXCORE_EXPORT cSobelHorizStation : public cFunctorStationT<cSobelFunctor, cImg, cImg, void>
{
public:
    cSobelHorizStation();
    ~cSobelHorizStation() override;
};
