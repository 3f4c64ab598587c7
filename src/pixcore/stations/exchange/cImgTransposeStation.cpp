/*
 * Sets up the transposing station, with "img" as input and output name.
 */
#include "cImgTransposeStation.h"

cImgTransposeStation::cImgTransposeStation() : cFunctorStationT(QStringLiteral("img"), QStringLiteral("img"), QString()) {}

cImgTransposeStation::~cImgTransposeStation() = default;
