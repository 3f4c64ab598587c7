/*
 * Ports and processing come from cCompareConstantStationT; nothing is added here.
 */
#include "cCompareEqualEpsConstantStation.h"

cCompareEqualEpsConstantStation::cCompareEqualEpsConstantStation() = default;

cCompareEqualEpsConstantStation::~cCompareEqualEpsConstantStation() = default;
