#pragma once
// "sink/msgRecorder": writes the messages on its input "msg" into message
// recordings (".recbin" binary, ".rec" text). In "frameMode" the messages
// of a frame are written together when its Frame message arrives. An
// Invalid message ends the recording.

#include "mediacore/mediacore_export.h"

#include "flowcore/cAbstractRecorderStation.h"

#include "basecore/cMsg.h"
#include "basecore/cMsgFileIO.h"

#include <QList>

class MEDIACORE_EXPORT cMsgRecorderStation : public cAbstractRecorderStation
{
    Q_OBJECT

public:
    cMsgRecorderStation();
    ~cMsgRecorderStation() override;

    QStringList getFileFilters(QString& o_defaultFilter) const override;
    bool startRecording() override;
    void stopRecording() override;

protected:
    void processRecord(cBufferT<cMsg>* i_buffer);

private:
    cPortGroup<cMsg> m_msg;
    cMsgFileIO m_file;
    bool m_frameMode = false;
    // The messages of a frame not yet complete.
    QList<cMsg> m_pending;
};
