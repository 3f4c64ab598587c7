/*
 * Owns the recordings and decides by frame mode whether they are counted and positioned by frames
 * or by single messages.
 */
#include "cMessagePlayerPrivate.h"

#include "mediacore/cMessagePlayer.h"

#include "basecore/cMsgFileIO.h"

cMessagePlayerPrivate::cMessagePlayerPrivate(cMessagePlayer* i_player) : cPrivate<cMessagePlayer>(i_player) {}

cMessagePlayerPrivate::~cMessagePlayerPrivate()
{
    qDeleteAll(recordings);
}

int cMessagePlayerPrivate::frameCount(const cMsgFileIO* i_recording) const
{
    return int(frameMode ? i_recording->getNumFrames() : i_recording->getNumEntries());
}

void cMessagePlayerPrivate::positionAt(cMsgFileIO* i_recording, int i_frame) const
{
    // Must use the same unit as frameCount, because setFrame derives i_frame from those counts.
    if (frameMode)
        i_recording->setFrame(i_frame);
    else
        i_recording->setEntry(i_frame);
}
