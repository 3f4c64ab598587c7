/*
 * Names "img1" as first input, "img2" as second, "img" as output.
 */
#include "cCompareStation.h"

cCompareStation::cCompareStation()
    : cFunctorStationT(QStringLiteral("img1"), QStringLiteral("img2"), QStringLiteral("img"), QString())
{
}

cCompareStation::~cCompareStation() = default;
