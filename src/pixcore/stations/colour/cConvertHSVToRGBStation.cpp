/*
 * Names the HSV input and the RGB output "img" alike.
 */
#include "cConvertHSVToRGBStation.h"

cConvertHSVToRGBStation::cConvertHSVToRGBStation() : cFunctorStationT(QStringLiteral("img"), QStringLiteral("img"), QString()) {}

cConvertHSVToRGBStation::~cConvertHSVToRGBStation() = default;
