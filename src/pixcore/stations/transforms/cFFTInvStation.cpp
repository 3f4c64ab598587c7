/*
 * Supplies the two port names, both "img".
 */
#include "cFFTInvStation.h"

cFFTInvStation::cFFTInvStation() : cFunctorStationT(QStringLiteral("img"), QStringLiteral("img"), QString()) {}

cFFTInvStation::~cFFTInvStation() = default;
