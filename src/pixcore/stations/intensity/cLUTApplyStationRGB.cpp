/*
 * Defines the per-channel table station's constructor and destructor; the rest is
 * cLUTApplyStationT.
 */
#include "cLUTApplyStationRGB.h"

cLUTApplyStationRGB::cLUTApplyStationRGB() = default;

cLUTApplyStationRGB::~cLUTApplyStationRGB() = default;
