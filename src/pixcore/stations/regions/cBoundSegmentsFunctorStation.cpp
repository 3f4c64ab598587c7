/*
 * Sets the names "img" and "img" for input and output; processing is inherited.
 */
#include "cBoundSegmentsFunctorStation.h"

cBoundSegmentsFunctorStation::cBoundSegmentsFunctorStation() : cFunctorStationT(QStringLiteral("img"), QStringLiteral("img"), QString()) {}

cBoundSegmentsFunctorStation::~cBoundSegmentsFunctorStation() = default;
