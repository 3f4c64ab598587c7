/*
 * Passes "img" on as the name of both ports.
 */
#include "cPhaseStation.h"

cPhaseStation::cPhaseStation() : cFunctorStationT(QStringLiteral("img"), QStringLiteral("img"), QString()) {}

cPhaseStation::~cPhaseStation() = default;
