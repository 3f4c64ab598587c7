/*
 * Sets the port names, "img" on the way in and out.
 */
#include "cInvertStation.h"

cInvertStation::cInvertStation() : cFunctorStationT(QStringLiteral("img"), QStringLiteral("img"), QString()) {}

cInvertStation::~cInvertStation() = default;
