/*
 * Sets up the constant AND station with "img" in and out.
 */
#include "cAndCStation.h"

cAndCStation::cAndCStation() : cFunctorStationT(QStringLiteral("img"), QStringLiteral("img"), QString()) {}

cAndCStation::~cAndCStation() = default;
