/*
 * Sets up the box filter station with "img" in and out.
 */
#include "cFilterBoxStation.h"

cFilterBoxStation::cFilterBoxStation() : cFunctorStationT(QStringLiteral("img"), QStringLiteral("img"), QString()) {}

cFilterBoxStation::~cFilterBoxStation() = default;
