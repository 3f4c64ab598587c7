/*
 * Builds the channel station around its functor, reading and sending on "img".
 */
#include "cExtractChannelStation.h"

cExtractChannelStation::cExtractChannelStation() : cFunctorStationT(QStringLiteral("img"), QStringLiteral("img"), QString()) {}

cExtractChannelStation::~cExtractChannelStation() = default;
