#pragma once
// The frame of a converter station: messages in on "msg", records out on
// "devel", and an "IsActive" switch. What a message becomes is left to the
// derived station.

#include "basecore/cMsg.h"
#include "flowcore/cBufferT.h"
#include "flowcore/cOPort.h"
#include "flowcore/cPortGroup.h"
#include "flowcore/cStation.h"

#include <QString>

template <typename T>
class ConverterBaseStation : public cStation
{
public:
    ConverterBaseStation()
    {
        getParams()[QStringLiteral("IsActive")].setRefData(isActive, cObj::ObjFlagNone);
        m_msg.registerOutPorts({&m_devel});
    }

    // Called by the "msg" group for each buffer it delivers.
    virtual void process(cBufferT<cMsg>* i_buffer) { (void)i_buffer; }

protected:
    cPortGroup<cMsg> m_msg{this, &ConverterBaseStation::process, "msg"};
    cOPort<T> m_devel{this, QStringLiteral("devel"), 50000};
    bool isActive = true;
};
