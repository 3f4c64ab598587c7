/*
 * Adds nothing to cCompareConstantStationT, which makes the ports and runs the functor.
 */
#include "cCompareConstantStation.h"

cCompareConstantStation::cCompareConstantStation() = default;

cCompareConstantStation::~cCompareConstantStation() = default;
