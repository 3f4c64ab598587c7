/*
 * Names the single input and the single output "img".
 */
#include "cImgSqrStation.h"

cImgSqrStation::cImgSqrStation() : cFunctorStationT(QStringLiteral("img"), QStringLiteral("img"), QString()) {}

cImgSqrStation::~cImgSqrStation() = default;
