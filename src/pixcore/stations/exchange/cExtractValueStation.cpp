/*
 * Sets up the value station, taking and sending images on "img".
 */
#include "cExtractValueStation.h"

cExtractValueStation::cExtractValueStation() : cFunctorStationT(QStringLiteral("img"), QStringLiteral("img"), QString()) {}

cExtractValueStation::~cExtractValueStation() = default;
