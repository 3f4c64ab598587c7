/*
 * Gives the input and output ports the name "img".
 */
#include "cWinHammingStation.h"

cWinHammingStation::cWinHammingStation() : cFunctorStationT(QStringLiteral("img"), QStringLiteral("img"), QString()) {}

cWinHammingStation::~cWinHammingStation() = default;
