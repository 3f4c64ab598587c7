/*
 * Gives the station's input and its output the name "img".
 */
#include "cImgLnStation.h"

cImgLnStation::cImgLnStation() : cFunctorStationT(QStringLiteral("img"), QStringLiteral("img"), QString()) {}

cImgLnStation::~cImgLnStation() = default;
