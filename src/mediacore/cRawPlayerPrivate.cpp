#include "cRawPlayerPrivate.h"

#include "mediacore/internal/cRawFileReader.h"

#include "mediacore/cRawPlayer.h"

cRawPlayerPrivate::cRawPlayerPrivate(cRawPlayer* i_player) : cPrivate<cRawPlayer>(i_player) {}

cRawPlayerPrivate::~cRawPlayerPrivate()
{
    qDeleteAll(readers);
}
