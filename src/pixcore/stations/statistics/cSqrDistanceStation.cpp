/*
 * Names the image input first and the template input second.
 */
#include "cSqrDistanceStation.h"

cSqrDistanceStation::cSqrDistanceStation()
    : cFunctorStationT(QStringLiteral("img1"), QStringLiteral("img2"), QStringLiteral("img"), QString())
{
}

cSqrDistanceStation::~cSqrDistanceStation() = default;
