/*
 * Names the RGB input and the HSV output "img" alike.
 */
#include "cConvertRGBToHSVStation.h"

cConvertRGBToHSVStation::cConvertRGBToHSVStation() : cFunctorStationT(QStringLiteral("img"), QStringLiteral("img"), QString()) {}

cConvertRGBToHSVStation::~cConvertRGBToHSVStation() = default;
