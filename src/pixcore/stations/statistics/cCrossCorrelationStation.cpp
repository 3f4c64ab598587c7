/*
 * Image first, template second: the order of the input names matters here.
 */
#include "cCrossCorrelationStation.h"

cCrossCorrelationStation::cCrossCorrelationStation()
    : cFunctorStationT(QStringLiteral("img1"), QStringLiteral("img2"), QStringLiteral("img"), QString())
{
}

cCrossCorrelationStation::~cCrossCorrelationStation() = default;
