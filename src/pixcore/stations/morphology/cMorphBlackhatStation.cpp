/*
 * Names the ports of a one-image station: "img" in, "img" out.
 */
#include "cMorphBlackhatStation.h"

cMorphBlackhatStation::cMorphBlackhatStation() : cFunctorStationT(QStringLiteral("img"), QStringLiteral("img"), QString()) {}

cMorphBlackhatStation::~cMorphBlackhatStation() = default;
