/*
 * Names the ports for adding "img1" and "img2" into "img".
 */
#include "cAddImagesStation.h"

cAddImagesStation::cAddImagesStation()
    : cFunctorStationT(QStringLiteral("img1"), QStringLiteral("img2"), QStringLiteral("img"), QString())
{
}

cAddImagesStation::~cAddImagesStation() = default;
