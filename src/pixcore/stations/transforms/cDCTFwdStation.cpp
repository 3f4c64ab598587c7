/*
 * Names the ports; the transform itself is the functor's work.
 */
#include "cDCTFwdStation.h"

cDCTFwdStation::cDCTFwdStation() : cFunctorStationT(QStringLiteral("img"), QStringLiteral("img"), QString()) {}

cDCTFwdStation::~cDCTFwdStation() = default;
