/*
 * Names the ports in template order: inputs "img1" and "img2", then output "img".
 */
#include "cDivideImagesStation.h"

cDivideImagesStation::cDivideImagesStation()
    : cFunctorStationT(QStringLiteral("img1"), QStringLiteral("img2"), QStringLiteral("img"), QString())
{
}

cDivideImagesStation::~cDivideImagesStation() = default;
