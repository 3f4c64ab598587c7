/*
 * Takes the mosaic on "img" and sends the result on "img".
 */
#include "cCFAToRGBStation.h"

cCFAToRGBStation::cCFAToRGBStation() : cFunctorStationT(QStringLiteral("img"), QStringLiteral("img"), QString()) {}

cCFAToRGBStation::~cCFAToRGBStation() = default;
