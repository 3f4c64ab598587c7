/*
 * Gives both ports the name "img" and adds no processing.
 */
#include "cDFTInvStation.h"

cDFTInvStation::cDFTInvStation() : cFunctorStationT(QStringLiteral("img"), QStringLiteral("img"), QString()) {}

cDFTInvStation::~cDFTInvStation() = default;
