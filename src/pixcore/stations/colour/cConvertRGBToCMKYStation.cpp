/*
 * Uses "img" for the RGB input and for the converted output.
 */
#include "cConvertRGBToCMKYStation.h"

cConvertRGBToCMKYStation::cConvertRGBToCMKYStation() : cFunctorStationT(QStringLiteral("img"), QStringLiteral("img"), QString()) {}

cConvertRGBToCMKYStation::~cConvertRGBToCMKYStation() = default;
