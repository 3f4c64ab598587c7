/*
 * Defines the float table station's constructor and destructor; cLUTApplyStationT does the
 * processing.
 */
#include "cLUTApplyStationFloat.h"

cLUTApplyStationFloat::cLUTApplyStationFloat() = default;

cLUTApplyStationFloat::~cLUTApplyStationFloat() = default;
