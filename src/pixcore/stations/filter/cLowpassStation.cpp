/*
 * Sets up the low-pass station with "img" in and out.
 */
#include "cLowpassStation.h"

cLowpassStation::cLowpassStation() : cFunctorStationT(QStringLiteral("img"), QStringLiteral("img"), QString()) {}

cLowpassStation::~cLowpassStation() = default;
