/*
 * Takes the YUV image on "img" and sends RGB on "img".
 */
#include "cConvertYUVToRGBStation.h"

cConvertYUVToRGBStation::cConvertYUVToRGBStation() : cFunctorStationT(QStringLiteral("img"), QStringLiteral("img"), QString()) {}

cConvertYUVToRGBStation::~cConvertYUVToRGBStation() = default;
