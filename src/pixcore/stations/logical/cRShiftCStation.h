/*
 * Only the functor type, cRShiftCFunctor, and the port names are chosen here; how data is received
 * and sent is inherited.
 */
#pragma once
// "ipp/image/logical/shiftRight": the image through cRShiftCFunctor.

#include "pixcore/cRShiftCFunctor.h"
#include "pixcore/cFunctorStationT.h"
#include "pixcore/pixcore_export.h"

class PIXCORE_EXPORT cRShiftCStation : public cFunctorStationT<cRShiftCFunctor, cImg, cImg, void>
{
public:
    cRShiftCStation();
    ~cRShiftCStation() override;
};
