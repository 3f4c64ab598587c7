/*
 * Both port names are "img"; no processing code is added here.
 */
#include "cXorCStation.h"

cXorCStation::cXorCStation() : cFunctorStationT(QStringLiteral("img"), QStringLiteral("img"), QString()) {}

cXorCStation::~cXorCStation() = default;
