/*
 * Gives the Scharr station its port names, "img" on both sides.
 */
#include "cScharrHorizStation.h"

cScharrHorizStation::cScharrHorizStation() : cFunctorStationT(QStringLiteral("img"), QStringLiteral("img"), QString()) {}

cScharrHorizStation::~cScharrHorizStation() = default;
