/*
 * Names input and output "img"; the functor does the transform.
 */
#include "cFFTFwdStation.h"

cFFTFwdStation::cFFTFwdStation() : cFunctorStationT(QStringLiteral("img"), QStringLiteral("img"), QString()) {}

cFFTFwdStation::~cFFTFwdStation() = default;
