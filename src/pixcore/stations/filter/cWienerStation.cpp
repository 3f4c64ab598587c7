/*
 * Sets up the Wiener filter station with "img" in and out.
 */
#include "cWienerStation.h"

cWienerStation::cWienerStation() : cFunctorStationT(QStringLiteral("img"), QStringLiteral("img"), QString()) {}

cWienerStation::~cWienerStation() = default;
