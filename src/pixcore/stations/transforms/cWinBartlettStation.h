/*
 * Makes the Bartlett window functor a station with one image input and one image output, adding no
 * members of its own.
 */
#pragma once
// "ipp/image/linearTransformation/winbartlett": the window of cWinBartlettFunctor.

#include "pixcore/cWinBartlettFunctor.h"
#include "pixcore/cFunctorStationT.h"
#include "pixcore/pixcore_export.h"

class PIXCORE_EXPORT cWinBartlettStation : public cFunctorStationT<cWinBartlettFunctor, cImg, cImg, void>
{
public:
    cWinBartlettStation();
    ~cWinBartlettStation() override;
};
