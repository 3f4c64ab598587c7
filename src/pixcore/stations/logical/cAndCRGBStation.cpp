/*
 * Sets up the colour AND station with "img" in and out.
 */
#include "cAndCRGBStation.h"

cAndCRGBStation::cAndCRGBStation() : cFunctorStationT(QStringLiteral("img"), QStringLiteral("img"), QString()) {}

cAndCRGBStation::~cAndCRGBStation() = default;
