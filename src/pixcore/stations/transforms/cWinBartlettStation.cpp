/*
 * Supplies the port names; input and output are both "img".
 */
#include "cWinBartlettStation.h"

cWinBartlettStation::cWinBartlettStation() : cFunctorStationT(QStringLiteral("img"), QStringLiteral("img"), QString()) {}

cWinBartlettStation::~cWinBartlettStation() = default;
