/*
 * Sets "img" as the name of both ports.
 */
#include "cDCTInvStation.h"

cDCTInvStation::cDCTInvStation() : cFunctorStationT(QStringLiteral("img"), QStringLiteral("img"), QString()) {}

cDCTInvStation::~cDCTInvStation() = default;
