/*
 * Binds one image input and one output, both named "img".
 */
#include "cImageAbsStation.h"

cImageAbsStation::cImageAbsStation() : cFunctorStationT(QStringLiteral("img"), QStringLiteral("img"), QString()) {}

cImageAbsStation::~cImageAbsStation() = default;
