/*
 * Ports, seed handling and sending all come from cFloodfillStationT; the only choice made here is
 * the functor type, cFloodfillFunctor.
 */
#pragma once
// "ipp/image/computerVision/floodFill": the fill of cFloodfillFunctor.

#include "pixcore/cFloodfillFunctor.h"
#include "pixcore/pixcore_export.h"

#include "floodFillStationT.h"

class PIXCORE_EXPORT cFloodfillFunctorStation : public cFloodfillStationT<cFloodfillFunctor>
{
public:
    cFloodfillFunctorStation();
    ~cFloodfillFunctorStation() override;
};
