/*
 * Sets up the stretching station with "img" in and out.
 */
#include "cStretchStation.h"

cStretchStation::cStretchStation() : cFunctorStationT(QStringLiteral("img"), QStringLiteral("img"), QString()) {}

cStretchStation::~cStretchStation() = default;
