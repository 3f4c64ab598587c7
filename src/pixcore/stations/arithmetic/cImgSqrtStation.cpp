/*
 * Connects the functor to an "img" input and an "img" output.
 */
#include "cImgSqrtStation.h"

cImgSqrtStation::cImgSqrtStation() : cFunctorStationT(QStringLiteral("img"), QStringLiteral("img"), QString()) {}

cImgSqrtStation::~cImgSqrtStation() = default;
