/*
 * Gives the Sobel station its port names, "img" on both sides.
 */
#include "cSobelHorizStation.h"

cSobelHorizStation::cSobelHorizStation() : cFunctorStationT(QStringLiteral("img"), QStringLiteral("img"), QString()) {}

cSobelHorizStation::~cSobelHorizStation() = default;
