/*
 * Sets up the Gauss-based adaptive threshold station, with "img" in and out.
 */
#include "cThresholdAdaptiveGaussStation.h"

cThresholdAdaptiveGaussStation::cThresholdAdaptiveGaussStation() : cFunctorStationT(QStringLiteral("img"), QStringLiteral("img"), QString()) {}

cThresholdAdaptiveGaussStation::~cThresholdAdaptiveGaussStation() = default;
