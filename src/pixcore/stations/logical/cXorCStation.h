/*
 * The functor cXorCFunctor takes one cImg and gives one cImg; the station template around it
 * handles the ports.
 */
#pragma once
// "ipp/image/logical/xorWithConstant": the image through cXorCFunctor.

#include "pixcore/cXorCFunctor.h"
#include "pixcore/cFunctorStationT.h"
#include "pixcore/pixcore_export.h"

class PIXCORE_EXPORT cXorCStation : public cFunctorStationT<cXorCFunctor, cImg, cImg, void>
{
public:
    cXorCStation();
    ~cXorCStation() override;
};
