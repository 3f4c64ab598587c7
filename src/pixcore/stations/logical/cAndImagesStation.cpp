/*
 * Names two inputs, "img1" and "img2", and the output "img".
 */
#include "cAndImagesStation.h"

cAndImagesStation::cAndImagesStation()
    : cFunctorStationT(QStringLiteral("img1"), QStringLiteral("img2"), QStringLiteral("img"), QString())
{
}

cAndImagesStation::~cAndImagesStation() = default;
