/*
 * Sets up the box-based adaptive threshold station, with "img" in and out.
 */
#include "cThresholdAdaptiveBoxStation.h"

cThresholdAdaptiveBoxStation::cThresholdAdaptiveBoxStation() : cFunctorStationT(QStringLiteral("img"), QStringLiteral("img"), QString()) {}

cThresholdAdaptiveBoxStation::~cThresholdAdaptiveBoxStation() = default;
