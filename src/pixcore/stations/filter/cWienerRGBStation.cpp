/*
 * Sets up the colour Wiener station with "img" in and out.
 */
#include "cWienerRGBStation.h"

cWienerRGBStation::cWienerRGBStation() : cFunctorStationT(QStringLiteral("img"), QStringLiteral("img"), QString()) {}

cWienerRGBStation::~cWienerRGBStation() = default;
