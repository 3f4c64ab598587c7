/*
 * Port "img" for the source, port "img" for the result.
 */
#include "cMorphOpenStation.h"

cMorphOpenStation::cMorphOpenStation() : cFunctorStationT(QStringLiteral("img"), QStringLiteral("img"), QString()) {}

cMorphOpenStation::~cMorphOpenStation() = default;
