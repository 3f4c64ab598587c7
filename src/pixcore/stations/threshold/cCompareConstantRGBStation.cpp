/*
 * Supplies the port names; input and output are both called "img".
 */
#include "cCompareConstantRGBStation.h"

cCompareConstantRGBStation::cCompareConstantRGBStation() : cFunctorStationT(QStringLiteral("img"), QStringLiteral("img"), QString()) {}

cCompareConstantRGBStation::~cCompareConstantRGBStation() = default;
