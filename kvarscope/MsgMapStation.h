#pragma once
// "KVAR/MsgMap": reads the message recording of a list of played files
// into one map of messages per id and frame, for the stations that look at
// other frames than the current one. Every list re-reads the recording.

#include "kvarscope/kvarscope_export.h"

#include "kvarscope/MsgMap.h"

#include "basecore/cVectorObj.h"
#include "flowcore/cOPort.h"
#include "flowcore/cPortGroup.h"
#include "flowcore/cStation.h"

class KVARSCOPE_EXPORT MsgMapStation : public cStation
{
public:
    MsgMapStation();
    ~MsgMapStation() override;

    void onFilenames(cBufferT<cVectorObj>* i_buffer);

private:
    cPortGroup<cVectorObj> m_filenames{this, &MsgMapStation::onFilenames, "filenames"};
    cOPort<MsgMap> m_msgmap{this, QStringLiteral("msgmap"), 50000};
};
