/*
 * Joins two inputs, "img1" and "img2", into one "img" output.
 */
#include "cMaxEveryStation.h"

cMaxEveryStation::cMaxEveryStation()
    : cFunctorStationT(cIPortSpec("img1"), cIPortSpec("img2"), QStringLiteral("img"), QString())
{
}

cMaxEveryStation::~cMaxEveryStation() = default;
