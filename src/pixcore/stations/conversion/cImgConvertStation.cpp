/*
 * Sets "img" as the name of both ports, input and output.
 */
#include "cImgConvertStation.h"

cImgConvertStation::cImgConvertStation() : cFunctorStationT(QStringLiteral("img"), QStringLiteral("img"), QString()) {}

cImgConvertStation::~cImgConvertStation() = default;
