/*
 * Inputs "img1" and "img2" feed one output, "img".
 */
#include "cOrImagesStation.h"

cOrImagesStation::cOrImagesStation()
    : cFunctorStationT(QStringLiteral("img1"), QStringLiteral("img2"), QStringLiteral("img"), QString())
{
}

cOrImagesStation::~cOrImagesStation() = default;
