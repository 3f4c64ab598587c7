/*
 * Sets up the border station, with "img" naming both its input and output.
 */
#include "cBorderStation.h"

cBorderStation::cBorderStation() : cFunctorStationT(QStringLiteral("img"), QStringLiteral("img"), QString()) {}

cBorderStation::~cBorderStation() = default;
