/*
 * Passes "img" to the base as input and output name.
 */
#include "cImgThresholdRGBStation.h"

cImgThresholdRGBStation::cImgThresholdRGBStation() : cFunctorStationT(QStringLiteral("img"), QStringLiteral("img"), QString()) {}

cImgThresholdRGBStation::~cImgThresholdRGBStation() = default;
