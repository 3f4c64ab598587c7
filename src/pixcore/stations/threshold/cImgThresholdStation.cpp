/*
 * Names the input and output ports, both "img".
 */
#include "cImgThresholdStation.h"

cImgThresholdStation::cImgThresholdStation() : cFunctorStationT(QStringLiteral("img"), QStringLiteral("img"), QString()) {}

cImgThresholdStation::~cImgThresholdStation() = default;
