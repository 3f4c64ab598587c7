/*
 * Hands the base its two port names, both "img".
 */
#include "cMorphCloseStation.h"

cMorphCloseStation::cMorphCloseStation() : cFunctorStationT(QStringLiteral("img"), QStringLiteral("img"), QString()) {}

cMorphCloseStation::~cMorphCloseStation() = default;
