/*
 * Names two image inputs and one mask output, and adds no processing.
 */
#include "cCompareEqualEpsStation.h"

cCompareEqualEpsStation::cCompareEqualEpsStation()
    : cFunctorStationT(QStringLiteral("img1"), QStringLiteral("img2"), QStringLiteral("img"), QString())
{
}

cCompareEqualEpsStation::~cCompareEqualEpsStation() = default;
