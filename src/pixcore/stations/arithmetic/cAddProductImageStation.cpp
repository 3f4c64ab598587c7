/*
 * Sets the port names for accumulating products: "img1", "img2", and "img" out.
 */
#include "cAddProductImageStation.h"

cAddProductImageStation::cAddProductImageStation()
    : cFunctorStationT(QStringLiteral("img1"), QStringLiteral("img2"), QStringLiteral("img"), QString())
{
}

cAddProductImageStation::~cAddProductImageStation() = default;
