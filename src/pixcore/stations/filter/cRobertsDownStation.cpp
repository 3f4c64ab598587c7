/*
 * Gives the Roberts station its port names, "img" on both sides.
 */
#include "cRobertsDownStation.h"

cRobertsDownStation::cRobertsDownStation() : cFunctorStationT(QStringLiteral("img"), QStringLiteral("img"), QString()) {}

cRobertsDownStation::~cRobertsDownStation() = default;
