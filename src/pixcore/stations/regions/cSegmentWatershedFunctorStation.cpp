/*
 * Declares "img" before "marker" as inputs and reuses the name "marker" for the output.
 */
#include "cSegmentWatershedFunctorStation.h"

cSegmentWatershedFunctorStation::cSegmentWatershedFunctorStation()
    : cFunctorStationT(QStringLiteral("img"), QStringLiteral("marker"), QStringLiteral("marker"), QString())
{
}

cSegmentWatershedFunctorStation::~cSegmentWatershedFunctorStation() = default;
