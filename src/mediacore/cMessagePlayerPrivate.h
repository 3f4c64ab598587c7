#pragma once
// The message player's recordings, one per file in playing order, the
// messages of the step read last and the player's settings.

#include "basecore/cMsg.h"
#include "basecore/cPrivate.h"

#include <QList>

class cMessagePlayer;
class cMsgFileIO;
template <typename T> class cOPort;

class cMessagePlayerPrivate : public cPrivate<cMessagePlayer>
{
public:
    explicit cMessagePlayerPrivate(cMessagePlayer* i_player);
    ~cMessagePlayerPrivate() override;

    // Frames of a recording: Frame messages in frame mode, else messages.
    int frameCount(const cMsgFileIO* i_recording) const;
    // Positions the recording at frame i_frame of its own.
    void positionAt(cMsgFileIO* i_recording, int i_frame) const;

    QList<cMsgFileIO*> recordings;
    cMsgFileIO* currentRecording = nullptr;
    cOPort<cMsg>* msgPort = nullptr;
    QList<cMsg> pending;
    bool frameMode = false;
    bool finishAfterStep = true;
    qint64 finishAfterTime = 0;
    qint64 lastFinishStamp = 0;
};
