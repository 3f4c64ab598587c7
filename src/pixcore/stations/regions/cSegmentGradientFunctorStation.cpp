/*
 * The source is the first input, the marker the second; the output is again "marker".
 */
#include "cSegmentGradientFunctorStation.h"

cSegmentGradientFunctorStation::cSegmentGradientFunctorStation()
    : cFunctorStationT(QStringLiteral("img"), QStringLiteral("marker"), QStringLiteral("marker"), QString())
{
}

cSegmentGradientFunctorStation::~cSegmentGradientFunctorStation() = default;
