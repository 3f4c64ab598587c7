/*
 * Marks the "mask" input as not required, so "img" alone can be processed.
 */
#include "cInpaintStation.h"

#include "optionalInput.h"

cInpaintStation::cInpaintStation()
    : cFunctorStationT(QStringLiteral("img"), regionStations::optional("mask"), QStringLiteral("img"), QString())
{
}

cInpaintStation::~cInpaintStation() = default;
