/*
 * Feeds two integral images to the base as its inputs, "integral" first.
 */
#include "cRectStdDevStation.h"

cRectStdDevStation::cRectStdDevStation()
    : cFunctorStationT(QStringLiteral("integral"), QStringLiteral("sqrIntegral"), QStringLiteral("img"), QString())
{
}

cRectStdDevStation::~cRectStdDevStation() = default;
