/*
 * Makes cRobertsFunctor available as a station taking one image and sending one, with no
 * processing code of its own.
 */
#pragma once
// "ipp/image/filtering/roberts": both directions of cRobertsFunctor.

#include "pixcore/cRobertsFunctor.h"
#include "pixcore/cFunctorStationT.h"
#include "pixcore/pixcore_export.h"

class PIXCORE_EXPORT cRobertsDownStation : public cFunctorStationT<cRobertsFunctor, cImg, cImg, void>
{
public:
    cRobertsDownStation();
    ~cRobertsDownStation() override;
};
