/*
 * Defines the integer table station's constructor and destructor; cLUTApplyStationT sets up the
 * ports.
 */
#include "cLUTApplyStation.h"

cLUTApplyStation::cLUTApplyStation() = default;

cLUTApplyStation::~cLUTApplyStation() = default;
