/*
 * Uses the name "img" for both the input and the output.
 */
#include "cImgExpStation.h"

cImgExpStation::cImgExpStation() : cFunctorStationT(QStringLiteral("img"), QStringLiteral("img"), QString()) {}

cImgExpStation::~cImgExpStation() = default;
