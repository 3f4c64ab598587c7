#include "cRawPlayerPrivate.h"

#include "cRawFileReader.h"

#include "mediacore/cRawPlayer.h"

cRawPlayerPrivate::cRawPlayerPrivate(cRawPlayer* i_player) : cPrivate<cRawPlayer>(i_player) {}

cRawPlayerPrivate::~cRawPlayerPrivate()
{
    qDeleteAll(readers);
}
