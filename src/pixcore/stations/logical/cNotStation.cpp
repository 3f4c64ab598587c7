/*
 * Only the port names are set here, "img" on both sides.
 */
#include "cNotStation.h"

cNotStation::cNotStation() : cFunctorStationT(QStringLiteral("img"), QStringLiteral("img"), QString()) {}

cNotStation::~cNotStation() = default;
