/*
 * Passes "img" as both input and output name to the template.
 */
#include "cRShiftCRGBStation.h"

cRShiftCRGBStation::cRShiftCRGBStation() : cFunctorStationT(QStringLiteral("img"), QStringLiteral("img"), QString()) {}

cRShiftCRGBStation::~cRShiftCRGBStation() = default;
