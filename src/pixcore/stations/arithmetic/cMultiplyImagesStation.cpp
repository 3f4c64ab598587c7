/*
 * Takes its two factors on "img1" and "img2" and sends on "img".
 */
#include "cMultiplyImagesStation.h"

cMultiplyImagesStation::cMultiplyImagesStation()
    : cFunctorStationT(QStringLiteral("img1"), QStringLiteral("img2"), QStringLiteral("img"), QString())
{
}

cMultiplyImagesStation::~cMultiplyImagesStation() = default;
