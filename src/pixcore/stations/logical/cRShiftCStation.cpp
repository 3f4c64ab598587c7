/*
 * Port naming only: the image enters and leaves on "img".
 */
#include "cRShiftCStation.h"

cRShiftCStation::cRShiftCStation() : cFunctorStationT(QStringLiteral("img"), QStringLiteral("img"), QString()) {}

cRShiftCStation::~cRShiftCStation() = default;
