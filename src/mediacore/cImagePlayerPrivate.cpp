/*
 * Frees the readers and stamp files the player has opened and switches the current pair of them
 * together by file index.
 */
#include "cImagePlayerPrivate.h"

#include "mediacore/cImagePlayer.h"
#include "mediacore/cMultiPlayerStation.h"
#include "mediacore/cVideoReader.h"

#include "basecore/cMsgFileIO.h"

cImagePlayerPrivate::cImagePlayerPrivate(cImagePlayer* i_player) : cPrivate<cImagePlayer>(i_player) {}

cImagePlayerPrivate::~cImagePlayerPrivate()
{
    qDeleteAll(readers);
    qDeleteAll(stampFiles);
}

void cImagePlayerPrivate::makeCurrent(int i_index)
{
    // An index outside a list gives null instead of failing.
    currentReader = readers.value(i_index);
    currentStampFile = stampFiles.value(i_index);
}
