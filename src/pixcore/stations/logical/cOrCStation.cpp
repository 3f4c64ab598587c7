/*
 * Supplies the port names, "img" in and "img" out, to the base.
 */
#include "cOrCStation.h"

cOrCStation::cOrCStation() : cFunctorStationT(QStringLiteral("img"), QStringLiteral("img"), QString()) {}

cOrCStation::~cOrCStation() = default;
