/*
 * Makes cPrewittFunctor available as a station; the choice of direction is not made in this class
 * but in the functor.
 */
#pragma once
// "ipp/image/filtering/prewitt": both directions of cPrewittFunctor.

#include "pixcore/cPrewittFunctor.h"
#include "pixcore/cFunctorStationT.h"
#include "pixcore/pixcore_export.h"

class PIXCORE_EXPORT cPrewittVertStation : public cFunctorStationT<cPrewittFunctor, cImg, cImg, void>
{
public:
    cPrewittVertStation();
    ~cPrewittVertStation() override;
};
