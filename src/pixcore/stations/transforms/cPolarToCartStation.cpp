/*
 * Names "magnitude" as first input, "phase" as second, "complex" as output.
 */
#include "cPolarToCartStation.h"

cPolarToCartStation::cPolarToCartStation()
    : cFunctorStationT(QStringLiteral("magnitude"), QStringLiteral("phase"), QStringLiteral("complex"), QString())
{
}

cPolarToCartStation::~cPolarToCartStation() = default;
