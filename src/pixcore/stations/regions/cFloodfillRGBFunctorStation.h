/*
 * Differs from the plain flood-fill station only in the functor type; the chosen functor must
 * offer a seed that accepts a point.
 */
#pragma once
// "ipp/image/computerVision/floodFillRGB": the fill of cFloodfillRGBFunctor.

#include "pixcore/cFloodfillRGBFunctor.h"
#include "pixcore/pixcore_export.h"

#include "floodFillStationT.h"

class PIXCORE_EXPORT cFloodfillRGBFunctorStation : public cFloodfillStationT<cFloodfillRGBFunctor>
{
public:
    cFloodfillRGBFunctorStation();
    ~cFloodfillRGBFunctorStation() override;
};
