/*
 * Chooses "img" as the name on both sides of the station.
 */
#include "cMorphErodeStation.h"

cMorphErodeStation::cMorphErodeStation() : cFunctorStationT(QStringLiteral("img"), QStringLiteral("img"), QString()) {}

cMorphErodeStation::~cMorphErodeStation() = default;
