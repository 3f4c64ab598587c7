/*
 * Names two image inputs and one output; no processing is added.
 */
#include "cMinEveryStation.h"

cMinEveryStation::cMinEveryStation()
    : cFunctorStationT(cIPortSpec("img1"), cIPortSpec("img2"), QStringLiteral("img"), QString())
{
}

cMinEveryStation::~cMinEveryStation() = default;
