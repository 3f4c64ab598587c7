/*
 * Two named inputs, "img1" and "img2", and the output "img".
 */
#include "cXorImagesStation.h"

cXorImagesStation::cXorImagesStation()
    : cFunctorStationT(QStringLiteral("img1"), QStringLiteral("img2"), QStringLiteral("img"), QString())
{
}

cXorImagesStation::~cXorImagesStation() = default;
