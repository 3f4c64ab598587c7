/*
 * Supplies "img" for the input and for the output.
 */
#include "cDFTFwdStation.h"

cDFTFwdStation::cDFTFwdStation() : cFunctorStationT(QStringLiteral("img"), QStringLiteral("img"), QString()) {}

cDFTFwdStation::~cDFTFwdStation() = default;
