/*
 * Gives the Prewitt station its port names, "img" on both sides.
 */
#include "cPrewittVertStation.h"

cPrewittVertStation::cPrewittVertStation() : cFunctorStationT(QStringLiteral("img"), QStringLiteral("img"), QString()) {}

cPrewittVertStation::~cPrewittVertStation() = default;
