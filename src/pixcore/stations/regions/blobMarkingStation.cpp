#include "cMarkSpecklesFunctorStation.h"

cMarkSpecklesFunctorStation::cMarkSpecklesFunctorStation() : cFunctorStationT(QStringLiteral("img"), QStringLiteral("img"), QString()) {}

cMarkSpecklesFunctorStation::~cMarkSpecklesFunctorStation() = default;
