/*
 * Names the input first and the output second, both "img".
 */
#include "cMorphTophatStation.h"

cMorphTophatStation::cMorphTophatStation() : cFunctorStationT(QStringLiteral("img"), QStringLiteral("img"), QString()) {}

cMorphTophatStation::~cMorphTophatStation() = default;
