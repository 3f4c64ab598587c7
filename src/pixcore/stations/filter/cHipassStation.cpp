/*
 * Sets up the high-pass station with "img" in and out.
 */
#include "cHipassStation.h"

cHipassStation::cHipassStation() : cFunctorStationT(QStringLiteral("img"), QStringLiteral("img"), QString()) {}

cHipassStation::~cHipassStation() = default;
