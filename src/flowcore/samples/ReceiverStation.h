#pragma once
// Checks what one or more senders sent against their counts (scheduler test).

#include "flowcore/cOPort.h"
#include "flowcore/cPortGroup.h"
#include "flowcore/cStation.h"

#include <QString>

class ReceiverStation : public cStation
{
public:
    ReceiverStation();
    ~ReceiverStation() override;

private:
    void process();
    quint32 m_connectedSender = 1;
    cPortGroup<double, unsigned int> m_group{this, &ReceiverStation::process, "data", "size"};
};
