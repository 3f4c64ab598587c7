/*
 * Names the minimum filter station's input and output, both "img".
 */
#include "cFilterMinStation.h"

cFilterMinStation::cFilterMinStation() : cFunctorStationT(QStringLiteral("img"), QStringLiteral("img"), QString()) {}

cFilterMinStation::~cFilterMinStation() = default;
