/*
 * Sets up the kernel filter station with "img" in and out.
 */
#include "cSepFilterStation.h"

cSepFilterStation::cSepFilterStation() : cFunctorStationT(QStringLiteral("img"), QStringLiteral("img"), QString()) {}

cSepFilterStation::~cSepFilterStation() = default;
