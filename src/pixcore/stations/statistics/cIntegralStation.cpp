/*
 * One image enters on "img", and the result leaves on "img".
 */
#include "cIntegralStation.h"

cIntegralStation::cIntegralStation() : cFunctorStationT(QStringLiteral("img"), QStringLiteral("img"), QString()) {}

cIntegralStation::~cIntegralStation() = default;
