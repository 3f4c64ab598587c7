/*
 * Gives the mosaic input and the image output the name "img".
 */
#include "cDemosaicAHDStation.h"

cDemosaicAHDStation::cDemosaicAHDStation() : cFunctorStationT(QStringLiteral("img"), QStringLiteral("img"), QString()) {}

cDemosaicAHDStation::~cDemosaicAHDStation() = default;
