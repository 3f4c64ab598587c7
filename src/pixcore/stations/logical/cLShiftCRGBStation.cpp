/*
 * Names the single input and the output both "img"; processing is inherited.
 */
#include "cLShiftCRGBStation.h"

cLShiftCRGBStation::cLShiftCRGBStation() : cFunctorStationT(QStringLiteral("img"), QStringLiteral("img"), QString()) {}

cLShiftCRGBStation::~cLShiftCRGBStation() = default;
