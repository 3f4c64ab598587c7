/*
 * Takes the colour image on "img" and sends the grey gradient on "img" too.
 */
#include "cGradientColorToGrayStation.h"

cGradientColorToGrayStation::cGradientColorToGrayStation()
    : cFunctorStationT(QStringLiteral("img"), QStringLiteral("img"), QString())
{
}

cGradientColorToGrayStation::~cGradientColorToGrayStation() = default;
