/*
 * Wires "img1" and "img2" as inputs and "img" as output.
 */
#include "cColorKeyStation.h"

cColorKeyStation::cColorKeyStation()
    : cFunctorStationT(QStringLiteral("img1"), QStringLiteral("img2"), QStringLiteral("img"), QString())
{
}

cColorKeyStation::~cColorKeyStation() = default;
