/*
 * Orders the inputs as "img1", then "img2"; the functor's operands depend on that order.
 */
#include "cSubtractImagesStation.h"

cSubtractImagesStation::cSubtractImagesStation()
    : cFunctorStationT(QStringLiteral("img1"), QStringLiteral("img2"), QStringLiteral("img"), QString())
{
}

cSubtractImagesStation::~cSubtractImagesStation() = default;
